#pragma once
// The XML chart file of a chart container: root "Charts" holding one
// "Container", a "Chart" per chart ("Chart_Colors", "Chart_Visuals",
// "Chart_Data" of "Pnt" points) and "ChartNmb". The writer, and the attribute
// readers and failure report that the readers (ChartFileReaders.h) share.
// Numbers are written in the shortest form that reads back exactly, with a
// point whatever the locale.
#include <cstdint>
#include <stdexcept>
#include <string>

#include <tinyxml2.h>

class CChartContainerModel;

// Writes the container's charts to path: with an empty name every visible
// chart (every chart with includeHidden), else the named one. 1 when there is
// nothing to write or it could not be written (said to the user), 0 when
// written.
int32_t SaveChartFile(const std::string& path, const CChartContainerModel& container, std::string chartName,
                      bool includeHidden);

// A failure of a chart-file operation, carrying the text that is reported.
class ChartFileError : public std::runtime_error {
public:
    explicit ChartFileError(const char* text) : std::runtime_error(text) {}
};

// The failure's text to the log (DF_UI, error level) and to the user.
void ReportChartFileError(const std::string& text);

// The attribute readers: each stores the value or throws the reader's text
// ("Can't read attribute value"; "Can_t read attribute value" for text). A
// value that does not read as its kind counts as unreadable.
void ReadAttrByte(const char* name, const tinyxml2::XMLElement& element, uint8_t& value);
void ReadAttrInt(const char* name, const tinyxml2::XMLElement& element, int32_t& value);
// Finite values only.
void ReadAttrFloat(const char* name, const tinyxml2::XMLElement& element, float& value);
void ReadAttrDouble(const char* name, const tinyxml2::XMLElement& element, double& value);
void ReadAttrString(const char* name, const tinyxml2::XMLElement& element, std::string& value);
bool HasAttr(const char* name, const tinyxml2::XMLElement& element);

// The writer's indentation: a text node appended to parent.
void AppendTextNode(tinyxml2::XMLDocument& document, const std::string& text, tinyxml2::XMLNode& parent);
