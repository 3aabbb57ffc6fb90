#include "settings/LegacyProfile.h"

#include <utility>
#include <vector>

#include <rapidjson/pointer.h>

#include "settings/JsonPointer.h"
#include "settings/LegacyKeyNames.h"

namespace {

// Only elements have a name here; the declaration, comments and texts count as "".
std::string NodeName(const tinyxml2::XMLNode* node)
{
    return node != nullptr && node->ToElement() != nullptr ? node->Value() : "";
}

rapidjson::Value ConvertChildren(const tinyxml2::XMLNode* node, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value object(rapidjson::kObjectType);
    XmlToJson(object, node->FirstChild(), allocator);
    return object;
}

// The text that names an array element once its array is flattened: its first
// member's, when that is a text.
const rapidjson::Value* ElementKey(const rapidjson::Value& element)
{
    if (!element.IsObject() || element.MemberCount() == 0 || !element.MemberBegin()->value.IsString())
        return nullptr;
    return &element.MemberBegin()->value;
}

} // namespace

void XmlToJson(rapidjson::Value& target, const tinyxml2::XMLNode* node, rapidjson::Document::AllocatorType& allocator)
{
    std::string previousName;
    for (; node != nullptr; node = node->NextSibling()) {
        const std::string name = NodeName(node);
        const std::string nextName = NodeName(node->NextSibling());
        const std::string key = ConvertLegacyKeyName(name);
        // Set through a pointer, so that a member that exists already is replaced.
        const rapidjson::Pointer member(MakeJsonPointer({key}).c_str());
        const bool hasPrevious = node->PreviousSibling() != nullptr;

        if (name == nextName && (!hasPrevious || name != previousName)) {
            // The first of a run of equally named siblings starts an array.
            rapidjson::Value array(rapidjson::kArrayType);
            if (node->FirstChild() != nullptr)
                array.PushBack(ConvertChildren(node, allocator), allocator);
            member.Set(target, array, allocator);
        } else if (name == previousName && hasPrevious) {
            if (node->FirstChild() != nullptr) {
                rapidjson::Value* array = member.Get(target);
                if (array != nullptr && array->IsArray())
                    array->PushBack(ConvertChildren(node, allocator), allocator);
            }
        } else if (const tinyxml2::XMLElement* element = node->ToElement()) {
            const tinyxml2::XMLNode* first = element->FirstChild();
            if (first != nullptr && first->FirstChild() != nullptr) {
                rapidjson::Value object = ConvertChildren(node, allocator);
                member.Set(target, object, allocator);
            } else {
                rapidjson::Value text(first != nullptr ? first->Value() : "", allocator);
                member.Set(target, text, allocator);
                // The first attribute turns the member into an object: its text is lost.
                for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
                     attribute = attribute->Next()) {
                    const rapidjson::Pointer inner(MakeJsonPointer({key, ConvertLegacyKeyName(attribute->Name())}).c_str());
                    rapidjson::Value value(attribute->Value(), allocator);
                    inner.Set(target, value, allocator);
                }
            }
        }
        previousName = name;
    }
}

void FlattenEntryArrays(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)
{
    if (!object.IsObject())
        return;
    std::vector<std::string> keys;
    std::vector<rapidjson::Value> elements;
    std::vector<std::string> arrays;
    for (auto& member : object.GetObject()) {
        if (member.value.IsArray()) {
            bool keyed = true;
            for (rapidjson::Value& element : member.value.GetArray()) {
                FlattenEntryArrays(element, allocator);
                keyed = keyed && ElementKey(element) != nullptr;
            }
            // An array the conversion did not make is left as it is rather than lose elements.
            if (!keyed)
                continue;
            for (rapidjson::Value& element : member.value.GetArray()) {
                std::string key = ElementKey(element)->GetString();
                size_t i = 0;
                while (i < keys.size() && keys[i] != key)
                    ++i;
                if (i == keys.size()) {
                    keys.push_back(std::move(key));
                    elements.emplace_back();
                }
                elements[i] = std::move(element); // a later element of the same name wins
            }
            arrays.emplace_back(member.name.GetString(), member.name.GetStringLength());
        } else if (member.value.IsObject()) {
            FlattenEntryArrays(member.value, allocator);
        }
    }
    // The arrays go before their elements come in, so that an element named like an
    // array is not removed with it.
    for (const std::string& name : arrays)
        object.EraseMember(name);
    for (size_t i = 0; i < keys.size(); ++i) {
        auto found = object.FindMember(keys[i]);
        if (found != object.MemberEnd())
            found->value = std::move(elements[i]);
        else
            object.AddMember(rapidjson::Value(keys[i], allocator), std::move(elements[i]), allocator);
    }
}

void ConvertLegacyDocument(const tinyxml2::XMLDocument& xml, rapidjson::Document& json)
{
    json.SetObject();
    if (xml.FirstChild() != nullptr) {
        XmlToJson(json, xml.FirstChild(), json.GetAllocator());
        FlattenEntryArrays(json, json.GetAllocator());
    }
}

std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A "." in a folder name is no extension of the file.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}
