#pragma once
// Opens a web page in the user's browser: http and https only, through xdg-open started without a shell.

#include <string>

namespace host {

/// True when `url` is an http:// or https:// address without control characters.
bool isOpenableUrl(const std::string& url);

/// Starts xdg-open with `url` (or, when `headless`, only logs it); false when refused or not started.
bool openWebPage(const std::string& url, bool headless);

}  // namespace host
