/*
 * Reads the XML once from start to end and writes a line for each member, argument and annotation
 * found inside the named interface. Omitted argument directions are filled in with their defaults,
 * so leaving one out compares equal to stating it.
 */
#pragma once
// One interface of an introspection document as lines of text: each method,
// then its arguments (direction, type, name) and annotations in their order.
// Two documents describe the same interface when their lines are equal,
// whatever their layout, comments or attribute order.
#include <string>
#include <vector>

#include <QByteArray>
#include <QXmlStreamReader>

// An interface that the document lacks gives an empty list, not an error line.
inline std::vector<std::string> IntrospectionSummary(const QByteArray& xml, const QString& interfaceName)
{
    std::vector<std::string> lines;
    QXmlStreamReader reader(xml);
    bool inside = false;
    bool inMethod = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString element = reader.name().toString();
            if (element == QLatin1String("interface"))
                inside = attributes.value(QLatin1String("name")) == interfaceName;
            if (!inside)
                continue;
            // A member's own line holds just its kind and name; the elements nested in it add the
            // indented lines below.
            if (element == QLatin1String("method") || element == QLatin1String("signal") ||
                element == QLatin1String("property")) {
                // Kept for the arguments that follow, because the default direction in D-Bus
                // depends on the member: "in" for a method, "out" for a signal.
                inMethod = element == QLatin1String("method");
                lines.push_back((element + ' ' + attributes.value(QLatin1String("name")).toString()).toStdString());
            } else if (element == QLatin1String("arg")) {
                QString direction = attributes.value(QLatin1String("direction")).toString();
                if (direction.isEmpty())
                    direction = inMethod ? QStringLiteral("in") : QStringLiteral("out");
                // An argument of type s named id, with no direction, gives "  arg in s id" in a
                // method and "  arg out s id" in a signal.
                lines.push_back(("  arg " + direction + ' ' + attributes.value(QLatin1String("type")).toString() +
                                 ' ' + attributes.value(QLatin1String("name")).toString())
                                    .toStdString());
            } else if (element == QLatin1String("annotation")) {
                lines.push_back(("  annotation " + attributes.value(QLatin1String("name")).toString() + '=' +
                                 attributes.value(QLatin1String("value")).toString())
                                    .toStdString());
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("interface")) {
            inside = false;
        }
    }
    // The reader also reports its end at the first XML error. The lines gathered so far stay, and
    // this one keeps the result from equalling that of a well-formed document.
    if (reader.hasError())
        lines.push_back("unreadable: " + reader.errorString().toStdString());
    return lines;
}
