#ifndef ORVANE_ASSEMBLE_HASH_H
#define ORVANE_ASSEMBLE_HASH_H

#include <string>

namespace assemble {

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string contentHash(const std::string& bytes);

} // namespace assemble

#endif
