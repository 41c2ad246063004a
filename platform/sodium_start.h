// libsodium made ready once for the whole process, by whichever program part needs it first.
#pragma once

namespace quill {

/// Readies libsodium (its random source and the fastest code for this processor) the first
/// time it is called, from any thread; later calls do nothing. A machine without a random
/// source, where no key could be made or used, ends the program.
void StartSodium();

}  // namespace quill
