// The program's name, version and the maker's web page, the same for the window and
// quillory-cli.
#pragma once

inline constexpr const char* APP_TITLE = "Quillory";
inline constexpr const char* APP_VERSION = "1.0";
// Shown by the About box; the update check asks the same server (updatecheck.h).
inline constexpr const char* MAKER_WEB_PAGE = "https://quillory.example.com/";
