#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace VelimoraPluginBridge
{
    /** A property-list dictionary of a job folder (libplist underneath). Parsing accepts any form
        libplist reads (binary, XML) and answers nothing unless the root is a dictionary; serialising
        writes the binary form, version 1.0 ("bplist00"). Typed getters answer nothing for a missing key
        or a value of another type. Dates are seconds since the Unix epoch. */
    class PropertyList
    {
    public:
        /** An empty dictionary. */
        PropertyList();
        ~PropertyList();
        PropertyList (PropertyList&&) noexcept;
        PropertyList& operator= (PropertyList&&) noexcept;
        PropertyList (const PropertyList& other);
        PropertyList& operator= (const PropertyList& other);

        /** The dictionary in bytes, or nothing when they are not a property list with a dictionary root. */
        static std::optional<PropertyList> parse (const void* data, size_t size);

        /** The binary form. */
        std::string toBinary() const;

        void setString (const char* key, const std::string& value);
        void setInteger (const char* key, int64_t value);
        void setDate (const char* key, double secondsSinceUnixEpoch);

        bool contains (const char* key) const;
        std::optional<std::string> getString (const char* key) const;
        /** An integer, or a real number with no fraction within the 64-bit range. */
        std::optional<int64_t> getInteger (const char* key) const;
        /** True for an integer or a real number (a "number" of the property-list world). */
        bool isNumber (const char* key) const;
        std::optional<double> getDate (const char* key) const;

    private:
        explicit PropertyList (void* root);
        void* root = nullptr;
    };
}
