#pragma once
// The UTF-8 character type Qt needs, taken before Qt takes one itself.

namespace ui::qt {

// When the user's locale has no UTF-8 character type (no locale set, C,
// POSIX, or one that is not installed), sets LC_CTYPE to a UTF-8 one, as
// Qt's application object would set it itself (and Qt 6.8 would then say so
// in four lines that read like an error though nothing is wrong): the
// user's locale with a UTF-8 encoding, or else C.UTF-8. Nothing else of the
// locale changes, and a user's UTF-8 locale not at all. Call it before the
// application object is made.
void TakeUtf8CharacterType();

}  // namespace ui::qt
