#pragma once

#include <string>

namespace buildfile {

// The file a save writes right after start-up: class 戦士, nothing raised, no
// rings, every slot empty. Labels are written out as their CP932 bytes.
inline const std::string kStartUpFile =
    "\x91\x66\x90\xAB\r\n"                  "0,\x90\xED\x8E\x6D\r\n"
    "\x91\xCC\x97\xCD\r\n"                  "11\r\n"
    "\x8B\x4C\x89\xAF\x97\xCD\r\n"          "8\r\n"
    "\x8E\x9D\x8B\x76\x97\xCD\r\n"          "12\r\n"
    "\x8B\xD8\x97\xCD\r\n"                  "13\r\n"
    "\x8B\x5A\x97\xCA\r\n"                  "13\r\n"
    "\x91\xCF\x8B\x76\x93\x78\r\n"          "11\r\n"
    "\x97\x9D\x97\xCD\r\n"                  "9\r\n"
    "\x90\x4D\x8B\xC2\r\n"                  "9\r\n"
    "\x90\x6C\x8A\xD4\x90\xAB\r\n"          "0\r\n"
    "\x8B\xAD\x89\xBB\r\n"                  "0,0\r\n"
    "\x8E\x77\x97\xD6\x82\x50\r\n"          "0,-\r\n"
    "\x8E\x77\x97\xD6\x82\x51\r\n"          "0,-\r\n"
    "\x89\x45\x8E\xE8\x95\x90\x8A\xED\x82\x50\r\n" "-1,-1,-1,-1,-\r\n"
    "\x89\x45\x8E\xE8\x95\x90\x8A\xED\x82\x51\r\n" "-1,-1,-1,-1,-\r\n"
    "\x8D\xB6\x8E\xE8\x95\x90\x8A\xED\x82\x50\r\n" "-1,-1,-1,-1,-\r\n"
    "\x8D\xB6\x8E\xE8\x95\x90\x8A\xED\x82\x51\r\n" "-1,-1,-1,-1,-\r\n"
    "\x96\x68\x8B\xEF\x81\x46\x93\xAA\r\n"  "-1,0,\r\n"
    "\x96\x68\x8B\xEF\x81\x46\x91\xCC\r\n"  "-1,0,\r\n"
    "\x96\x68\x8B\xEF\x81\x46\x8E\xE8\x8D\x62\r\n" "-1,0,\r\n"
    "\x96\x68\x8B\xEF\x81\x46\x91\xAB\x8D\x62\r\n" "-1,0,\r\n";

}  // namespace buildfile
