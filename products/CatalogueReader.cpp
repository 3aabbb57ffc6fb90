#include "products/CatalogueReader.h"

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSException.hpp>
#include <xercesc/dom/DOMLSParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUniDefs.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xsd/cxx/tree/error-handler.hxx>
#include <xsd/cxx/xml/dom/bits/error-handler-proxy.hxx>
#include <xsd/cxx/xml/string.hxx>

namespace {

using xercesc::XMLUni;

// Initialises the XML library for one read unless the caller has done so, and
// terminates it again however the read ends.
class XmlLibrarySession {
public:
    explicit XmlLibrarySession(bool initialise) : m_initialised(initialise)
    {
        if (!m_initialised)
            return;
        try {
            xercesc::XMLPlatformUtils::Initialize();
        } catch (const xercesc::XMLException&) {
            // Reported like a file that cannot be read: the loader goes on with the next one.
            throw xml_schema::parsing();
        }
    }
    ~XmlLibrarySession()
    {
        if (m_initialised)
            xercesc::XMLPlatformUtils::Terminate();
    }
    XmlLibrarySession(const XmlLibrarySession&) = delete;
    XmlLibrarySession& operator=(const XmlLibrarySession&) = delete;

private:
    bool m_initialised;
};

// The DOM document of the file, or null when the parser reported an error or a
// fatal error to the handler. Namespaces on, entity references replaced by
// their text, comments dropped, no validation and no schema loading; no
// external DTD, no external entity, and at most kCatalogueEntityExpansionLimit
// entity expansions.
xml_schema::dom::unique_ptr<xercesc::DOMDocument> ParseDocument(const std::string& path,
                                                                 xsd::cxx::tree::error_handler<char>& handler)
{
    static constexpr XMLCh kLoadSave[] = {xercesc::chLatin_L, xercesc::chLatin_S, xercesc::chNull};
    xercesc::DOMImplementation* implementation = xercesc::DOMImplementationRegistry::getDOMImplementation(kLoadSave);
    xml_schema::dom::unique_ptr<xercesc::DOMLSParser> parser(
        implementation->createLSParser(xercesc::DOMImplementationLS::MODE_SYNCHRONOUS, nullptr));

    xercesc::DOMConfiguration* config = parser->getDomConfig();
    config->setParameter(XMLUni::fgDOMComments, false);
    config->setParameter(XMLUni::fgDOMDatatypeNormalization, true);
    config->setParameter(XMLUni::fgDOMEntities, false);
    config->setParameter(XMLUni::fgDOMNamespaces, true);
    config->setParameter(XMLUni::fgDOMElementContentWhitespace, false);
    config->setParameter(XMLUni::fgDOMValidate, false);
    config->setParameter(XMLUni::fgXercesSchema, false);
    config->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
    config->setParameter(XMLUni::fgXercesLoadSchema, false);
    config->setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, true);

    // Outside input: nothing but the file itself is read.
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    xercesc::SecurityManager limits;
    limits.setEntityExpansionLimit(kCatalogueEntityExpansionLimit);
    config->setParameter(XMLUni::fgXercesSecurityManager, &limits);

    xsd::cxx::xml::dom::bits::error_handler_proxy<char> proxy(handler);
    config->setParameter(XMLUni::fgDOMErrorHandler, &proxy);

    const xsd::cxx::xml::string uri(path);
    xml_schema::dom::unique_ptr<xercesc::DOMDocument> document;
    // The parser throws from inside its own handlers too (an XML declaration
    // of another version raises a DOMException): every one of them fails the
    // file with a report instead of ending the program.
    auto fail = [&](const XMLCh* message) {
        const std::string text = message != nullptr ? xsd::cxx::xml::transcode<char>(message) : "XML library error";
        handler.handle(path, 0, 0, xsd::cxx::xml::error_handler<char>::severity::fatal, text);
        document.reset();
    };
    try {
        document.reset(parser->parseURI(uri.c_str()));
    } catch (const xercesc::DOMLSException&) {
        // The handler has the report.
    } catch (const xercesc::DOMException& error) {
        fail(error.getMessage());
    } catch (const xercesc::XMLException& error) {
        fail(error.getMessage());
    } catch (const xercesc::OutOfMemoryException&) {
        fail(nullptr);
    }
    if (proxy.failed())
        document.reset();
    return document;
}

} // namespace

std::unique_ptr<catalogue::Products> ParseProducts(const std::string& path, xml_schema::flags flags,
                                                   const xml_schema::properties& properties)
{
    const XmlLibrarySession session((flags & xml_schema::flags::dont_initialize) == 0);
    std::unique_ptr<catalogue::Products> products;
    {
        // The document and the parser's reports go before the library does.
        xsd::cxx::tree::error_handler<char> handler;
        xml_schema::dom::unique_ptr<xercesc::DOMDocument> document = ParseDocument(path, handler);
        handler.throw_if_failed<xml_schema::parsing>();
        if (!document)
            throw xml_schema::parsing();
        const unsigned long treeFlags =
            (flags & ~(xml_schema::flags::keep_dom | xml_schema::flags::own_dom)) |
            xml_schema::flags::dont_initialize | xml_schema::flags::dont_validate;
        products = catalogue::BuildProducts(*document, treeFlags, properties);
    }
    return products;
}
