#pragma once
// Owner-only modes for what holds the user's data: the data folder, the
// database and its journal files (it keeps viewer names in plain columns),
// the key folder and the key.
// Folders copied from an older data folder or made by hand may be open to
// other users; they are tightened at every start.
#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// Tightens the data folder and its folder "secret" to at most 0700 and
// "secret/velmo-local.key", "velmo.db", "velmo.db-wal" and "velmo.db-shm" to
// at most 0600; no bit is ever added and paths
// that do not exist are skipped. Gives one log line per change,
// "tightened mode of {path} from 0777 to 0700", or per path that could not
// be changed, "could not tighten mode of {path}: {error}"; such a path is
// left as it is and start-up goes on.
std::vector<std::string> tighten_data_folder_modes(const std::filesystem::path& data_dir);

}  // namespace velmo
