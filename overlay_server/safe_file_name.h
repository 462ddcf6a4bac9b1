#pragma once
// The safe form of a file name that comes from outside: folders dropped, the
// stem and the extension each cleaned to lower-case ASCII letters, digits,
// "-" and "_" ("My Song.MP3" -> "my-song.mp3", "../../x.png" -> "x.png").
#include <string>
#include <string_view>

namespace velmo {

std::string sanitize_file_name(std::string_view name);

}  // namespace velmo
