#pragma once
// Text clipboard. The system backend uses SDL's clipboard while SDL video is
// up and keeps the text in memory otherwise; tests can install the in-memory
// backend explicitly.

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  // False (after logging a warning) when the text could not be placed.
  virtual bool setText(std::string_view text) = 0;
  virtual std::string getText() = 0;
};

class MemoryClipboard : public ClipboardBackend {
 public:
  bool setText(std::string_view text) override;
  std::string getText() override { return text_; }

 private:
  std::string text_;
};

class SystemClipboard : public ClipboardBackend {
 public:
  bool setText(std::string_view text) override;
  std::string getText() override;

 private:
  MemoryClipboard fallback_;
};

class Clipboard {
 public:
  static bool setText(std::string_view text);
  static std::string getText();
  // Installs a backend; nullptr restores the system backend.
  static void setBackend(std::unique_ptr<ClipboardBackend> backend);
};

}  // namespace eng
