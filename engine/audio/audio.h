#pragma once
// Sound output over SDL2_mixer.
//
//   Audio::open();                                  // device, else dummy, else silent
//   soundBank().add("Blip", makeBlip);              // a recipe (synth.h)
//   AudioPlayer sfx;                                // bus "SFX"
//   sfx.playOneShot(soundBank().clip("Blip"));      // overlapping one-shots
//   Audio::setBusVolume("Music", 0.5f);
//   Audio::update(realDelta);                       // once a frame (AudioService does it)
//
// 32 voices; when all are busy the oldest one-shot is cut for the new sound.
// Audio runs on real time: the time scale does not touch it. Until open() is
// called, and when no device opens, a silent driver plays voices for their
// length as update() advances it. SDL_mixer's audio thread touches nothing of
// ours but an atomic peak meter.

#include "engine/audio/audio_source.h"
#include "engine/audio/playback.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
