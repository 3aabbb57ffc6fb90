#pragma once
// A report tab's title: the local time as "%Y-%m-%d %H-%M " (ending in a
// blank), the application root's name, a blank and the report's name text.
#include <cstdint>
#include <string>

class MyTime;

// From the parts: a local wall-clock time, the root's name (empty: none) and the report's name.
std::string MakeReportTitle(const MyTime& localTime, const std::string& rootName, const std::string& reportName);
// The title now, for the application root and the report's language text.
std::string ReportTitleNow(uint32_t reportTextId);
// The file name the export dialog offers for a title: the title with every
// character that would name a folder ("/" and the NUL) replaced by "-", so a
// system's name cannot point the dialog at another folder.
std::string ExportFileNameFor(const std::string& title);
