/*
 * Builds a whole demo screen out of objects and components, with no assets describing the layout.
 * The entry point registers the emoji sprites, creates a canvas object, and hands it to one
 * builder per section, each of which parents its pieces under that root. Small helpers at the top
 * do the repeated work of positioning a rectangle, filling it with an image and giving it text.
 * The top bar's object travels back to the entry point because the coin particles need its
 * rectangle as their target.
 */
#include "engine/ui/demo.h"

#include <string>

#include "engine/core/object.h"
#include "engine/text/art.h"
#include "engine/text/sprite_atlas.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {

// Both anchors are the same point, so the size delta is the full size and pos runs from that point
// to the centre. The title, anchored at the top with y = -150 and height 160, covers 70 to 230
// units below the canvas top.
Object& place(const std::string& name, Object& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  Object& o = Object::create(name, &parent);
  UIRect& r = uiRect(o);
  r.setAnchors(anchor, anchor);
  r.setPivot({0.5f, 0.5f});
  r.setSizeDelta(size);
  r.setAnchoredPosition(pos);
  return o;
}

// The text gets a stretched child object of its own, leaving the parent free to carry an image and
// its effects. It is no raycast target, so the text does not take presses meant for the button
// beneath. Effects for the text belong on the returned label's object().
UILabel& label(Object& parent, const std::string& text, float size, glm::vec4 color = glm::vec4(1),
               TextAlign align = TextAlign::Center) {
  Object& o = Object::create("Label", &parent);
  uiRect(o).stretch();
  UILabel& l = o.addComponent<UILabel>();
  l.setText(text);
  l.setFontSize(size);
  l.setColor(color);
  l.setAlignment(align);
  l.setVerticalAlignment(TextVAlign::Middle);
  l.raycastTarget = false;
  return l;
}

UIImage& panel(Object& o, glm::vec4 color, float radius) {
  UIImage& im = o.addComponent<UIImage>();
  im.setColor(color);
  im.setCornerRadius(radius);
  return im;
}

void shadow(Object& o, float distance, float blur, float alpha = 0.45f) {
  UISoftShadow& s = o.addComponent<UISoftShadow>();
  s.setDistance(distance);
  s.setBlur(blur);
  s.setColor({0, 0, 0, alpha});
}

// The button's image, effects and UIButton share one object, while the text and its shadow sit on
// the child that label() makes.
Object& button(Object& parent, const std::string& text, glm::vec2 anchor, glm::vec2 pos, glm::vec4 color) {
  Object& b = place("Button " + text, parent, anchor, pos, {440, 150});
  panel(b, color, 40);
  shadow(b, 10, 12);
  UIGradient& g = b.addComponent<UIGradient>();
  g.setGradient(UIColorGradient::twoColors({0.85f, 0.85f, 0.85f, 1}, {1.15f, 1.15f, 1.15f, 1}));
  UISoftShadow& in = b.addComponent<UISoftShadow>();
  in.setInset(true);
  in.setAngle(90);
  in.setDistance(6);
  in.setBlur(8);
  in.setColor({1, 1, 1, 0.35f});
  b.addComponent<UIButton>();
  UILabel& l = label(b, text, 60);
  l.object().addComponent<UISoftShadow>().setDistance(4);
  return b;
}

// The emoji the demo's texts and icons show.
void addDemoSprites(UI& ui) {
  // These names are the keys for the sprite tags in label texts, the card icons, a dropdown option
  // and the coin emitter; renaming one means changing those strings too.
  ui.addEmojiSprite("Coin", 0x1FA99);
  ui.addEmojiSprite("Gem", 0x1F48E);
  ui.addEmojiSprite("Trophy", 0x1F3C6);
  ui.addEmojiSprite("Swords", 0x2694);
  ui.addEmojiSprite("Shield", 0x1F6E1);
  ui.addEmojiSprite("Heart", 0x2764);
}

// The canvas over a gradient backdrop.
Object& demoCanvas() {
  Object& root = Object::create("Demo Canvas");
  root.addComponent<UICanvas>();
  // With the default match of 1 only the height sets the scale, so the canvas is 2436 units high
  // and its width varies: a 1080 by 1920 screen gives about 1370 units. Adding the scaler after
  // the canvas works because refresh() keeps looking while it has none.
  root.addComponent<UIScaler>();

  // Created first, so it comes first in hierarchy order and lies behind everything added to the
  // root later.
  Object& bg = Object::create("Backdrop", &root);
  uiRect(bg).stretch();
  bg.addComponent<UIImage>();
  UIGradient& bgg = bg.addComponent<UIGradient>();
  bgg.setGradient(UIColorGradient::twoColors({0.10f, 0.13f, 0.30f, 1}, {0.28f, 0.45f, 0.80f, 1}));
  return root;
}

// The title, and the top bar of currency counters it returns.
Object& demoTitleAndTopBar(Object& root) {
  // Title with a gradient, a soft shadow and tags.
  Object& title = place("Title", root, {0.5f, 1}, {0, -150}, {1000, 160});
  UILabel& t = label(title, "Dice <color=#FFD24AFF>Battle</color> UI", 120);
  // The effects go on the label's object; the title frame itself holds no graphic.
  t.object().addComponent<UISoftShadow>().setDistance(8);
  UIGradient& tg = t.object().addComponent<UIGradient>();
  tg.setGradient(UIColorGradient::twoColors({0.75f, 0.85f, 1, 1}, {1, 1, 1, 1}));

  // Top bar: currency counters with inline emoji.
  Object& bar = place("Top Bar", root, {0.5f, 1}, {0, -330}, {1040, 130});
  // A radius of 65 is half the bar's height of 130, which makes the ends round.
  panel(bar, {0, 0, 0, 0.35f}, 65);
  label(bar, "<sprite name=Coin> 12345   <sprite name=Gem> 250   <sprite name=Trophy> 1200", 64);

  return bar;
}

// Buttons (call to action with a shine, a normal one, a greyed-out one) and a price.
void demoButtons(Object& root) {
  // Buttons: call to action with a shine, a normal one, a greyed-out one.
  Object& play = button(root, "Play", {0.5f, 1}, {-250, -540}, {0.30f, 0.80f, 0.35f, 1});
  UIShine& shine = play.addComponent<UIShine>();
  shine.setEffectFactor(0.45f);
  // Buttons are 440 wide, so centres at -250 and 250 cover -470 to -30 and 30 to 470, a gap of 60.
  button(root, "Shop", {0.5f, 1}, {250, -540}, {0.95f, 0.65f, 0.20f, 1});
  Object& locked = button(root, "Locked", {0.5f, 1}, {-250, -730}, {0.85f, 0.30f, 0.30f, 1});
  locked.addComponent<UIGreyOut>();
  // The grey-out does not touch this flag, which is what makes isInteractable() false. The pointer
  // needs no check, since button() adds a UIButton each time.
  locked.getComponent<UIButton>()->interactable = false;
  // A price label as purchase buttons show it.
  Object& price = place("Price", root, {0.5f, 1}, {250, -730}, {440, 150});
  panel(price, {0.20f, 0.55f, 0.95f, 1}, 40);
  shadow(price, 10, 12);
  label(price, "<color=#FFFFFFFF> 35</color><sprite name=\"Coin\">", 70).object().addComponent<UISoftShadow>();
}

// Fills: a bar and a radial cooldown.
void demoFills(Object& root) {
  Object& barFrame = place("Bar", root, {0.5f, 1}, {-140, -900}, {700, 60});
  panel(barFrame, {0, 0, 0, 0.4f}, 30);
  Object& fill = Object::create("Fill", &barFrame);
  uiRect(fill).stretch({6, 6, 6, 6});
  UIImage& fi = panel(fill, {0.95f, 0.80f, 0.25f, 1}, 24);
  fi.setType(ImageType::Filled);
  // Replaces the radius of 24 just given by panel().
  fi.setCornerRadius(0);
  fi.setFillAmount(0.65f);
  Object& dial = place("Cooldown", root, {0.5f, 1}, {350, -900}, {140, 140});
  UIImage& dialBg = dial.addComponent<UIImage>();
  dialBg.setSprite("ui/circle");
  dialBg.setColor({0, 0, 0, 0.4f});
  // 120 inside 140 leaves a rim of 10 of the darker disc showing around the fill.
  Object& dialFill = place("Fill", dial, {0.5f, 0.5f}, {0, 0}, {120, 120});
  UIImage& df = dialFill.addComponent<UIImage>();
  df.setSprite("ui/circle");
  df.setType(ImageType::Filled);
  df.setFillMethod(FillMethod::Radial360);
  df.setFillAmount(0.7f);
  df.setColor({0.4f, 0.9f, 1, 1});
}

// A scroll list of cards, clipped by its mask.
void demoCardList(Object& root) {
  Object& list = place("List", root, {0.5f, 0.5f}, {0, -150}, {1000, 900});
  panel(list, {0, 0, 0, 0.25f}, 36);
  list.addComponent<UIMask>();
  UIScrollView& sv = list.addComponent<UIScrollView>();
  sv.horizontal = false;
  Object& content = Object::create("Content", &list);
  UIRect& cr = uiRect(content);
  // Anchored across the list's top edge with the pivot at the top, so the content keeps the list's
  // width and extra height extends downwards.
  cr.setAnchors({0, 1}, {1, 1});
  cr.setPivot({0.5f, 1});
  cr.setSizeDelta({0, 0});
  UIVerticalLayout& v = content.addComponent<UIVerticalLayout>();
  v.padding = {24, 24, 24, 24};
  v.spacing = 20;
  v.controlChildWidth = true;
  v.forceExpandHeight = false;
  // Twelve cards of 200, eleven gaps of 20 and 24 of padding at both ends come to 2668 units,
  // against a list 900 high, so there is something to scroll.
  content.addComponent<UIContentFitter>().verticalFit = UIContentFitter::Fit::PreferredSize;
  sv.content = Ref<UIRect>(&cr);
  const char* icons[] = {"Swords", "Shield", "Heart", "Gem", "Trophy", "Coin"};
  const char* names[] = {"Soldier", "Guardian", "Healer", "Mage", "Champion", "Merchant"};
  for (int i = 0; i < 12; ++i) {
    Object& card = Object::create("Card", &content);
    // Only the height matters here; the layout controls the width.
    uiRect(card).setSizeDelta({0, 200});
    // Cards 3, 7 and 11 get the greyish tint, and the grey-out below.
    panel(card, i % 4 == 3 ? glm::vec4(0.75f, 0.75f, 0.78f, 1) : glm::vec4(0.97f, 0.93f, 0.85f, 1), 30);
    shadow(card, 6, 10, 0.35f);
    if (i % 4 == 3) card.addComponent<UIGreyOut>();
    Object& icon = place("Icon", card, {0, 0.5f}, {110, 0}, {150, 150});
    UIImage& ic = icon.addComponent<UIImage>();
    ic.setSprite(icons[i % 6]);
    ic.setPreserveAspect(true);
    Object& name = place("Name", card, {0, 1}, {470, -60}, {500, 80});
    label(name, names[i % 6], 60, {0.25f, 0.15f, 0.1f, 1}, TextAlign::Left);
    Object& info = place("Info", card, {0, 0}, {470, 60}, {500, 70});
    label(info, "Level <color=#D65050FF>" + std::to_string(i % 9 + 1) + "</color>  <mspace=0.6em>1-2-3</mspace>", 44,
          {0.35f, 0.3f, 0.3f, 1}, TextAlign::Left);
  }
}

// A text field and a dropdown.
void demoInputs(Object& root) {
  Object& field = place("Name Field", root, {0.5f, 0}, {-230, 430}, {520, 120});
  panel(field, {1, 1, 1, 0.95f}, 24);
  Object& ft = Object::create("Text", &field);
  uiRect(ft).stretch({28, 0, 28, 0});
  UILabel& ftl = ft.addComponent<UILabel>();
  ftl.setFontSize(56);
  ftl.setColor({0.1f, 0.1f, 0.15f, 1});
  ftl.setVerticalAlignment(TextVAlign::Middle);
  ftl.raycastTarget = false;
  UITextField& tf = field.addComponent<UITextField>();
  // Assigned before setText(), so the field already has its label when the text arrives.
  tf.textLabel = Ref<UILabel>(&ftl);
  tf.setText("Player<b>0042</b>");

  Object& drop = place("Dropdown", root, {0.5f, 0}, {300, 430}, {380, 120});
  panel(drop, {0.15f, 0.18f, 0.28f, 1}, 24);
  Object& cap = Object::create("Caption", &drop);
  // The inset of 60 clears the arrow, which covers 22 to 58 units from the right edge.
  uiRect(cap).stretch({24, 0, 60, 0});
  UILabel& capl = cap.addComponent<UILabel>();
  capl.setFontSize(52);
  capl.setVerticalAlignment(TextVAlign::Middle);
  capl.raycastTarget = false;
  Object& arrow = place("Arrow", drop, {1, 0.5f}, {-40, 0}, {36, 36});
  UIImage& ar = arrow.addComponent<UIImage>();
  ar.setSprite("ui/triangle");
  ar.raycastTarget = false;
  uiRect(arrow).setZRotation(180);
  UIDropdown& dd = drop.addComponent<UIDropdown>();
  dd.options = {{"Easy", ""}, {"Normal", ""}, {"Hard", "Swords"}};
  dd.captionText = Ref<UILabel>(&capl);
  // Comes after the options and the caption label, so both are in place when the value is applied.
  dd.setValueWithoutNotify(1);
}

}  // namespace

// Each call creates another complete canvas. Sprites are registered before any section refers to
// them by name.
void buildUIDemo() {
  addDemoSprites(UI::get());
  Object& root = demoCanvas();
  Object& bar = demoTitleAndTopBar(root);
  demoButtons(root);
  demoFills(root);
  demoCardList(root);
  demoInputs(root);

  // Coins flying to the counter in the top bar.
  Object& emitter = place("Coins", root, {0.5f, 0}, {0, 650}, {10, 10});
  UIParticleEmitter& em = emitter.addComponent<UIParticleEmitter>();
  em.sprite = "Coin";
  em.size = {60, 80};
  em.attractor = Ref<UIRect>(&uiRect(bar));
  // Comes last, once the sprite, size range and target are set for the coins it releases.
  em.burst(12);

  // Footer.
  Object& foot = place("Footer", root, {0.5f, 0}, {0, 180}, {1000, 120});
  // The unknown tag is deliberate: it shows that such text stays visible.
  label(foot, "Rich text: <b>bold</b>, <cspace=0.2em>spaced</cspace>, <color=#FF7070>red</color>, broken <tag> kept", 44,
        {1, 1, 1, 0.85f});
}

}  // namespace eng
