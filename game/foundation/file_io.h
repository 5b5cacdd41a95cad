#pragma once
// Whole-file text access for the save file: UTF-8 with a byte-order mark,
// written atomically (temporary file, flush to disk, rename over the target).

#include <string>

namespace game::fileio {

struct Result {
  bool ok = true;
  std::string error;
};

bool exists(const std::string& path);
bool createDirectories(const std::string& path);
// The whole text, a leading byte-order mark dropped.
Result readText(const std::string& path, std::string& text);
// Writes `text` after a byte-order mark (when `bom`) through a temporary file
// beside the target, flushed to disk, then renamed over it.
Result writeTextAtomic(const std::string& path, const std::string& text, bool bom);
Result remove(const std::string& path);
Result rename(const std::string& from, const std::string& to);

}  // namespace game::fileio
