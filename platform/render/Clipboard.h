#pragma once
// The system clipboard, for text the player copies out of the game or
// pastes into it (a level's share code). With a window it is the desktop's
// clipboard; in a page, writing goes to the browser's clipboard and reading
// asks the player to paste into the page's prompt; headless, it is a text
// kept in memory for the run, so tests copy and paste too.
#include <optional>
#include <string>

namespace Clipboard {
// False when the text could not be put there (the clipboard is kept for the
// run all the same, so Text() returns it).
bool SetText(const std::string& text);
// The text on the clipboard, or nothing when there is none (or the player
// cancelled the page's prompt). `prompt` is what the page asks.
std::optional<std::string> Text(const std::string& prompt = "Paste here");
// In a page: the page's own address with `fragment` after its '#' (a link
// that opens the page there); outside a page, nothing.
std::string PageLink(const std::string& fragment);
// In a page: asks the player for a line of text in the page's prompt, with
// `answer` in it to begin with; nothing when cancelled. Outside a page it
// asks nothing (the player types into the game itself) and returns nothing.
std::optional<std::string> Ask(const std::string& question, const std::string& answer);
// Whether Ask asks (in a page with a prompt).
bool Asks();
// Headless and tests: what Text() returns next (as if the player had copied it).
void SetForTest(const std::string& text);
}  // namespace Clipboard
