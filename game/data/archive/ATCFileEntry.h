#pragma once
// One entry of an encrypted archive's entry list.

#include <cstdint>
#include <string>

/// An entry as its "Fn_" line (and the matching "U_" line) describe it.
struct ATCFileEntry {
    std::string name;        ///< the file name from the "Fn_" line
    std::string nameUtf8;    ///< the UTF-8 name from the matching "U_" line, or empty
    int64_t size = 0;        ///< byte length; -1 when the field is not a number
    int32_t attribute = 0;   ///< file attributes; -1 when the field is not a number
    int32_t time1 = 0;       ///< first time stamp, seconds since 1 January 1970
    int32_t time2 = 0;       ///< second time stamp, seconds since 1 January 1970
};
