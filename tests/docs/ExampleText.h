// Values as the documents write them: byte strings ("OK" 0D, 41*512), quoted
// texts with C escapes, and bytes shown back in messages.
#pragma once

#include <string>

namespace doc_examples {

// Parses a sequence of items separated by blanks: quoted texts ("AB\r",
// escapes \r \n \t \0 \\ \" \xNN) and hexadecimal bytes (0D, or 41*512 for a
// byte repeated). Returns false and sets `error` on anything else.
bool parseBytes(const std::string& desc, std::string& out, std::string& error);

// Parses exactly one quoted text (the whole of `desc`, blanks around it
// allowed).
bool parseQuoted(const std::string& desc, std::string& out, std::string& error);

// The bytes as a reader would write them: a quoted text when every byte is
// printable ASCII or one of \r \n \t, else hexadecimal pairs.
std::string showBytes(const std::string& bytes);

std::string trim(const std::string& text);
bool startsWith(const std::string& text, const std::string& prefix);

}  // namespace doc_examples
