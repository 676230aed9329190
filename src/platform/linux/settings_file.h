#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kiv::linux_desktop {

enum class ReadResult { kRead, kMissing, kRefused };

// Reads a regular file of at most `limit` bytes whole into `text`, without ever waiting: a FIFO,
// a device, a folder or a socket in its place is refused, not opened for reading. Links are
// followed. kMissing when there is no file, a dangling link included; on kRefused, `problem`
// says why, for a message that names the file.
ReadResult ReadSmallFile(const std::string& path, std::size_t limit, std::string& text,
                         std::string& problem);

// Replaces the file's contents atomically: a new file written beside it, unnamed where the file
// system allows, takes its place once it is complete and on the disk, and the folder is synced so
// that the new name survives a power cut. A signal that would end the program meanwhile waits
// until the file is in place, so no save is cut in half or leaves a file behind. A file that the
// user write-protected, or may not write, is not replaced. A link is written through: its final
// target is replaced in the target's own folder and keeps its permission bits, and a dangling
// link gets its target when the target's folder exists. For a path that is no link, missing
// folders are created for the user alone. On failure the file is as it was and the result says
// why, naming it.
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view contents);

}  // namespace kiv::linux_desktop
