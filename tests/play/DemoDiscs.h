#pragma once

#include <string>

namespace tunovex::test {

// The demo disc image make-disc-image makes from the demo library (songs.disc, songs.img,
// songs.cdt), made on first use into a folder that lasts as long as the test program; a folder
// to point TUNOVEX_SCSI's "sim:" at.
std::string CleanDemoDisc();
// The demo disc with a fault rule ("no-subcode", "medium-error=LBA", ...), in a folder of its own
// that shares the clean disc's data files.
std::string FaultyDemoDisc(const std::string& rule);

}  // namespace tunovex::test
