#pragma once

namespace gx {

// Test-only (the program never turns it on): PNG and JPEG images decoded once
// per process. A later decode of the same bytes shares the kept pixels
// (read-only; Image::getMutableData copies them) instead of decoding them
// again, so a test program that loads the same sprite sheets in every test
// pays for their decoding once. The encoded bytes
// are compared in full, so a changed file is decoded afresh; kept pixels
// larger than Image's decoded-size budget are decoded (and refused) as usual;
// past 1 GiB kept, images are decoded each time. Off by default; turning it
// off lets go of what is kept.
void setDecodedImageCacheEnabled(bool enabled);

} // namespace gx
