// A board's caller's name as the door is handed it, by the owner-key rule (platform/owner_key.h)
// that the guest book follows too: the name's code page 437 form, or, when a UTF-8 name has none,
// its stated key; a name whose form holds a control byte is refused. A board's name longer than
// the key is handed whole, as a board hands it to a door it starts: the door's register cuts it.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// What the door is handed for a caller, or why he is refused.
struct HandedName {
  std::string handle;   ///< code page 437, for the drop file
  std::string refusal;  ///< the caller's line when he is refused ("" when he is not)
  /// An rlogin handle read as UTF-8: the key an older server made of its raw bytes, under which
  /// his detective may still be stored ("" otherwise).
  std::string oldHandle;
};

/// A name in UTF-8 from a board's signed token.
HandedName TokenUserName(std::string_view utf8);

/// An rlogin handle: UTF-8 when its bytes are UTF-8 (ENiGMA½ and other UTF-8 boards send names
/// so), otherwise code page 437 as a DOS board sends it.
HandedName RloginHandleName(std::string_view bytes);

/// A name in code page 437 from a board's drop file (the connector).
HandedName Cp437BoardName(std::string_view cp437);

/// Moves the detective stored under `oldHandle`'s key to `handle`'s key in the register of the
/// game directory `folder`, unless `handle` already owns one: a caller an older server knew by
/// his UTF-8 bytes read as code page 437 keeps his case. Returns 0 or an error number.
int MoveOldOwner(const std::string& folder, const std::string& oldHandle,
                 const std::string& handle, bool& moved);

}  // namespace quill
