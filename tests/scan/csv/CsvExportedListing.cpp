// What the program's unattended export wrote for a small tree of awkward names, with
// the split-name columns (veltrum /tmp/awkward --export=FILE --exportsplitfilename, in
// UTC): folders and files whose names hold a comma, quotes, a line break or a CR LF, a
// name without a dot and one ending in one (each gets the export's dot), a hidden file.
// Kept byte for byte as the export wrote it.
#include "tests/scan/csv/CsvMutator.h"

namespace veltrum::scan::csvtest {

const std::string kExportedListing =
    "\xef" "\xbb" "\xbf" "File Name,Size,Allocated,Modified,Attributes,Files,Folders,ROOT,FOLDERNAME,FILENAME,FILEEXT\r\n"
    "\"/tmp/awkward/\",5545,40960,2023/11/13 22:13:20,0,10,3,\"/\",\"tmp\",\"awkward\",\"\"\r\n"
    "\"/tmp/awkward/a,b/\",302,4096,2023/11/13 22:13:20,16,1,0,\"/\",\"tmp/awkward\",\"a,b\",\"\"\r\n"
    "\"/tmp/awkward/a,b/c,d.txt\",302,4096,2023/11/16 22:15:22,0,0,0,\"/\",\"tmp/awkward/a,b\",\"c,d\",\"txt\"\r\n"
    "\"/tmp/awkward/line\n"
    "break/\",807,4096,2023/11/13 22:13:20,16,1,0,\"/\",\"tmp/awkward\",\"line\n"
    "break\",\"\"\r\n"
    "\"/tmp/awkward/line\n"
    "break/in.txt\",807,4096,2023/11/21 22:20:27,0,0,0,\"/\",\"tmp/awkward/line\n"
    "break\",\"in\",\"txt\"\r\n"
    "\"/tmp/awkward/quote \"\"q\"\"/\",908,4096,2023/11/13 22:13:20,16,1,0,\"/\",\"tmp/awkward\",\"quote \"\"q\"\"\",\"\"\r\n"
    "\"/tmp/awkward/quote \"\"q\"\"/x.\",908,4096,2023/11/22 22:21:28,0,0,0,\"/\",\"tmp/awkward/quote \"\"q\"\"\",\"x\",\"\"\r\n"
    "\"/tmp/awkward/.profile\",1009,4096,2023/11/23 22:22:29,2,0,0,\"/\",\"tmp/awkward\",\"\",\"profile\"\r\n"
    "\"/tmp/awkward/cr\r\n"
    "name.\",504,4096,2023/11/18 22:17:24,0,0,0,\"/\",\"tmp/awkward\",\"cr\r\n"
    "name\",\"\"\r\n"
    "\"/tmp/awkward/plain.txt\",100,4096,2023/11/14 22:13:20,0,0,0,\"/\",\"tmp/awkward\",\"plain\",\"txt\"\r\n"
    "\"/tmp/awkward/README.\",605,4096,2023/11/19 22:18:25,0,0,0,\"/\",\"tmp/awkward\",\"README\",\"\"\r\n"
    "\"/tmp/awkward/say \"\"hi\"\".txt\",201,4096,2023/11/15 22:14:21,0,0,0,\"/\",\"tmp/awkward\",\"say \"\"hi\"\"\",\"txt\"\r\n"
    "\"/tmp/awkward/trailing..\",706,4096,2023/11/20 22:19:26,0,0,0,\"/\",\"tmp/awkward\",\"trailing.\",\"\"\r\n"
    "\"/tmp/awkward/two\n"
    "lines.md\",403,4096,2023/11/17 22:16:23,0,0,0,\"/\",\"tmp/awkward\",\"two\n"
    "lines\",\"md\"\r\n";

// What the program's unattended export wrote of a scan the user cancelled, cut at depth 2,
// with the split-name columns (--exportmaxdepth=2 --exportsplitfilename, in UTC): a
// partial listing, PARTIAL last on line 1, the root marked a lower bound, a folder the
// cancel left unread marked so, the files below "deeper" left out by the depth. Kept
// byte for byte as the export wrote it.
const std::string kPartialListing =
    "\xef" "\xbb" "\xbf" "File Name,Size,Allocated,Modified,Attributes,Files,Folders,ROOT,FOLDERNAME,FILENAME,FILEEXT,PARTIAL\r\n"
    "\"/tmp/partial/\",2519,24576,2023/03/15 12:00:00,16,6,4,\"/\",\"tmp\",\"partial\",\"\",lower bound\r\n"
    "\"/tmp/partial/a,b/\",302,4096,2023/03/15 12:00:00,16,1,0,\"/\",\"tmp/partial\",\"a,b\",\"\"\r\n"
    "\"/tmp/partial/a,b/c,d.txt\",302,4096,2023/03/15 12:00:00,32,0,0,\"/\",\"tmp/partial/a,b\",\"c,d\",\"txt\"\r\n"
    "\"/tmp/partial/line\n"
    "break/\",0,0,2023/03/15 12:00:00,16,0,0,\"/\",\"tmp/partial\",\"line\n"
    "break\",\"\",cancelled\r\n"
    "\"/tmp/partial/plain.txt\",100,4096,2023/03/15 12:00:00,32,0,0,\"/\",\"tmp/partial\",\"plain\",\"txt\"\r\n"
    "\"/tmp/partial/quote \"\"q\"\"/\",1311,8192,2023/03/15 12:00:00,16,2,1,\"/\",\"tmp/partial\",\"quote \"\"q\"\"\",\"\"\r\n"
    "\"/tmp/partial/quote \"\"q\"\"/deeper/\",908,4096,2023/03/15 12:00:00,16,1,0,\"/\",\"tmp/partial/quote \"\"q\"\"\",\"deeper\",\"\"\r\n"
    "\"/tmp/partial/quote \"\"q\"\"/two\n"
    "lines.md\",403,4096,2023/03/15 12:00:00,32,0,0,\"/\",\"tmp/partial/quote \"\"q\"\"\",\"two\n"
    "lines\",\"md\"\r\n"
    "\"/tmp/partial/README.\",605,4096,2023/03/15 12:00:00,32,0,0,\"/\",\"tmp/partial\",\"README\",\"\"\r\n"
    "\"/tmp/partial/say \"\"hi\"\".txt\",201,4096,2023/03/15 12:00:00,32,0,0,\"/\",\"tmp/partial\",\"say \"\"hi\"\"\",\"txt\"\r\n";

}  // namespace veltrum::scan::csvtest
