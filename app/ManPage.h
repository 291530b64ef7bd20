#pragma once
// The game's manual page (roff, section 6), written from the same flag list
// as --help (FlagDocs), so the two never disagree. Built into
// cranetruck.6.gz by the cranetruck_manpage tool and installed with the game.
#include <string>

// `version` heads the page ("cranetruck 1.0.0"); `date` is its date,
// YYYY-MM-DD.
std::string ManPage(const std::string& version, const std::string& date);

// Text as roff shows it literally: backslashes doubled, hyphens as \-
// (flags stay copyable), and a line's leading dot or quote kept from being
// read as a request.
std::string RoffEscape(const std::string& text);
