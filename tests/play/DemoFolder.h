#pragma once

#include <string>
#include <vector>

namespace tunovex::test {

// The demo library (every demo song: NAME.mp3, NAME.cdg, NAME.qdx, NNNNN-qdx.mp3), made when
// the tests are built. Tests only read it.
const std::string& DemoFolder();

// The base names of the demo songs' ".cdg" files, in order, and their song files.
std::vector<std::string> DemoSongBases();
std::string DemoSongFile(size_t index);  // "%05d-qdx.mp3" of song `index` (from 0)

}  // namespace tunovex::test
