#pragma once
// Reading a song title out of a viewer's comment, and the matching key that
// makes requests for the same song meet in one playlist entry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The title after the first prefix (lower-case) that yields one: the prefix
// must begin the lower-cased comment and be followed by nothing, white
// space, ":" or "-"; a trailing politeness word ("ya", "kak", "min", "pls",
// "dong", "bang", "please") is dropped, and ",", "-", ".", ":" around the
// title are stripped. Nothing when no prefix yields a title.
std::optional<std::string> extract_song_request_title(std::string_view comment,
                                                      const std::vector<std::string>& prefixes);

// Lower-cased, every character that is not a letter or digit made a blank,
// words joined by single blanks.
std::string normalize_song_request_title(std::string_view text);

}  // namespace velmo
