#pragma once
// Extended attributes: access control lists, labels and the user's own tags, which a file keeps beside its
// mode. A new file has only those its folder hands down.
#include <filesystem>

namespace tappadoo::posix {

// Makes the extended attributes of the open file `to` those of the file `model`: copies the model's, removes
// those the model lacks. True when they match afterwards (also where the file system has none).
bool CopyExtendedAttributes(const std::filesystem::path& model, int to);

}  // namespace tappadoo::posix
