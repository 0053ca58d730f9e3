#pragma once

namespace gx {

// Standard Base64 (A-Z a-z 0-9 + /, "=" fill). Buffers come from malloc; the
// caller frees them with free.

// Encodes inLength bytes; *out receives the text followed by a NUL. Returns the
// text's length, 4 * ceil(inLength / 3), or 0 with *out null when the
// allocation fails.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

// Decodes inLength characters, skipping those outside the alphabet and
// stopping at the first "=". Returns the number of bytes in *out. A lone
// character before "=" is an error: *out becomes null and 0 is returned. An
// unpadded tail of two or three characters is dropped without an error.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace gx
