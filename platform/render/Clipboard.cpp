#include "platform/render/Clipboard.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/render/RenderBackend.h"

namespace {
std::optional<std::string>& Kept() {
  static std::optional<std::string> text;
  return text;
}
bool Windowed() {
  RenderBackend* backend = RenderBackend::active();
  return backend && !backend->isHeadless();
}

#ifdef __EMSCRIPTEN__
// A text the page's script left in Module[key], `length` bytes of UTF-8.
std::string FromPage(const char* key, int length) {
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // clang-format off
  EM_ASM({ stringToUTF8(Module[UTF8ToString($0)], $1, $2); }, key, text.data(), length + 1);
  // clang-format on
  text.resize(static_cast<size_t>(length));
  return text;
}
#endif
}  // namespace

namespace Clipboard {
bool SetText(const std::string& text) {
  Kept() = text;
#ifdef __EMSCRIPTEN__
  // The browser's clipboard takes text only from a page the player is using
  // (it may refuse; the page's own copy stays).
  // clang-format off
  EM_ASM({
    try {
      if (typeof navigator !== 'undefined' && navigator.clipboard) navigator.clipboard.writeText(UTF8ToString($0));
    } catch (e) {
    }
  }, text.c_str());
  // clang-format on
  return true;
#else
  if (!Windowed()) return true;
  return SDL_SetClipboardText(text.c_str()) == 0;
#endif
}

std::optional<std::string> Ask(const std::string& question, const std::string& answer) {
#ifdef __EMSCRIPTEN__
  // clang-format off
  const int length = EM_ASM_INT({
    if (typeof window === 'undefined' || !window.prompt) return -1;
    var text = window.prompt(UTF8ToString($0), UTF8ToString($1));
    if (text === null) return -1;
    Module['askedText'] = text;
    return lengthBytesUTF8(text);
  }, question.c_str(), answer.c_str());
  // clang-format on
  if (length >= 0) return FromPage("askedText", length);
  return std::nullopt;
#else
  (void)question;
  (void)answer;
  return std::nullopt;
#endif
}

bool Asks() {
#ifdef __EMSCRIPTEN__
  // A page has a prompt (the browser build's tests under node have none).
  // clang-format off
  return EM_ASM_INT({ return typeof window !== 'undefined' && window.prompt ? 1 : 0; }) != 0;
  // clang-format on
#else
  return false;
#endif
}

std::optional<std::string> Text(const std::string& prompt) {
#ifdef __EMSCRIPTEN__
  // The page's prompt: the player pastes into it (reading the browser's
  // clipboard needs a permission a game should not ask for).
  // clang-format off
  const int length = EM_ASM_INT({
    if (typeof window === 'undefined' || !window.prompt) return -1;
    var text = window.prompt(UTF8ToString($0), "");
    if (text === null) return -1;
    Module['pastedText'] = text;
    return lengthBytesUTF8(text);
  }, prompt.c_str());
  // clang-format on
  if (length >= 0) return FromPage("pastedText", length);
  (void)Windowed;
  return Kept();
#else
  (void)prompt;
  if (Windowed() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  return Kept();
#endif
}

std::string PageLink(const std::string& fragment) {
#ifdef __EMSCRIPTEN__
  // clang-format off
  const int length = EM_ASM_INT({
    if (typeof location === 'undefined' || !location.href) return -1;
    Module['pageLink'] = location.href.split('#')[0];
    return lengthBytesUTF8(Module['pageLink']);
  });
  // clang-format on
  if (length < 0) return {};
  return FromPage("pageLink", length) + "#" + fragment;
#else
  (void)fragment;
  return {};
#endif
}

void SetForTest(const std::string& text) { Kept() = text; }
}  // namespace Clipboard
