/*
 * Wraps one libplist dictionary node, which the object owns and frees with everything in it.
 * Setters hand new nodes to the dictionary, and getters look a key up through node() and check its
 * type before reading. A moved-from object holds no dictionary: lookups on it find nothing, and it
 * needs a new value assigned before a setter is used.
 */
#include "bridge/session/PropertyList.h"

#include <plist/plist.h>

#include <cmath>

namespace VelimoraPluginBridge
{
    namespace
    {
        // Dates count from 2001-01-01 in property lists.
        constexpr double referenceDateOffset = 978307200.0;

        // Returns a node the dictionary still owns, so callers must not free it. A null root
        // counts as a missing key.
        plist_t node (void* root, const char* key)
        {
            return root != nullptr ? plist_dict_get_item (static_cast<plist_t> (root), key) : nullptr;
        }
    }

    PropertyList::PropertyList() : root (plist_new_dict()) {}
    PropertyList::PropertyList (void* r) : root (r) {}
    PropertyList::~PropertyList() { if (root != nullptr) plist_free (static_cast<plist_t> (root)); }

    // The source gives up its pointer, otherwise both destructors would free the same dictionary.
    PropertyList::PropertyList (PropertyList&& other) noexcept : root (other.root) { other.root = nullptr; }

    // Swapping hands the old dictionary to other, whose destructor frees it later; self-assignment
    // changes nothing.
    PropertyList& PropertyList::operator= (PropertyList&& other) noexcept
    {
        std::swap (root, other.root);
        return *this;
    }

    // Makes a deep copy, so changes to one object do not show in the other. Copying a moved-from
    // object gives an empty dictionary.
    PropertyList::PropertyList (const PropertyList& other)
        : root (other.root != nullptr ? plist_copy (static_cast<plist_t> (other.root)) : plist_new_dict())
    {
    }

    PropertyList& PropertyList::operator= (const PropertyList& other)
    {
        // The copy is made first and then swapped in; the old dictionary is freed with the local,
        // and self-assignment works too.
        PropertyList copy (other);
        std::swap (root, copy.root);
        return *this;
    }

    std::optional<PropertyList> PropertyList::parse (const void* data, size_t size)
    {
        // libplist takes a 32-bit length, so a larger size would be cut by the cast below.
        if (data == nullptr || size == 0 || size > UINT32_MAX)
            return std::nullopt;
        // Starts as null so that a failed parse can be told from the pointer alone, whatever form
        // the bytes were in.
        plist_t parsed = nullptr;
        plist_from_memory (static_cast<const char*> (data), (uint32_t) size, &parsed);
        if (parsed == nullptr)
            return std::nullopt;
        if (plist_get_node_type (parsed) != PLIST_DICT)
        {
            // No PropertyList owns this node yet, so it has to be freed by hand.
            plist_free (parsed);
            return std::nullopt;
        }
        return PropertyList (parsed);
    }

    // Returns an empty string when serialising yields no bytes; Session::write treats that as an
    // error.
    std::string PropertyList::toBinary() const
    {
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin (static_cast<plist_t> (root), &bytes, &length);
        std::string result;
        if (bytes != nullptr)
            result.assign (bytes, length);
        plist_to_bin_free (bytes);
        return result;
    }

    void PropertyList::setString (const char* key, const std::string& value)
    {
        // The dictionary takes ownership of the new node and replaces an earlier value under the
        // same key.
        plist_dict_set_item (static_cast<plist_t> (root), key, plist_new_string (value.c_str()));
    }

    void PropertyList::setInteger (const char* key, int64_t value)
    {
        // A negative value is stored in its unsigned 64-bit form, and the cast in getInteger turns
        // it back.
        plist_dict_set_item (static_cast<plist_t> (root), key, plist_new_uint ((uint64_t) value));
    }

    void PropertyList::setDate (const char* key, double secondsSinceUnixEpoch)
    {
        const double reference = secondsSinceUnixEpoch - referenceDateOffset;
        // Rounding down keeps the microseconds non-negative before 2001 as well: 978307199.75
        // becomes -0.25, stored as second -1 plus 750000 microseconds.
        const double whole = std::floor (reference);
        plist_dict_set_item (static_cast<plist_t> (root), key,
                             plist_new_date ((int32_t) whole, (int32_t) std::lround ((reference - whole) * 1.0e6)));
    }

    bool PropertyList::contains (const char* key) const
    {
        return node (root, key) != nullptr;
    }

    std::optional<std::string> PropertyList::getString (const char* key) const
    {
        auto* item = node (root, key);
        if (item == nullptr || plist_get_node_type (item) != PLIST_STRING)
            return std::nullopt;
        // By pointer and length: libplist's copying getter aborts on a string holding a NUL.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr (item, &length);
        if (text == nullptr)
            return std::nullopt;
        return std::string (text, (size_t) length);
    }

    std::optional<int64_t> PropertyList::getInteger (const char* key) const
    {
        auto* item = node (root, key);
        if (item == nullptr)
            return std::nullopt;
        if (plist_get_node_type (item) == PLIST_UINT)
        {
            uint64_t value = 0;
            plist_get_uint_val (item, &value);
            return (int64_t) value;
        }
        if (plist_get_node_type (item) == PLIST_REAL)
        {
            double value = 0.0;
            plist_get_real_val (item, &value);
            // 3.0 gives 3, while 3.5, infinities and NaN give nothing. The 9.0e18 bound lies below
            // 2^63 (about 9.22e18), so the cast stays in range.
            if (std::isfinite (value) && value == std::trunc (value) && std::fabs (value) < 9.0e18)
                return (int64_t) value;
        }
        return std::nullopt;
    }

    // Looks at the type alone: 3.5 is a number here although getInteger answers nothing for it.
    bool PropertyList::isNumber (const char* key) const
    {
        auto* item = node (root, key);
        return item != nullptr && (plist_get_node_type (item) == PLIST_UINT || plist_get_node_type (item) == PLIST_REAL);
    }

    std::optional<double> PropertyList::getDate (const char* key) const
    {
        auto* item = node (root, key);
        if (item == nullptr || plist_get_node_type (item) != PLIST_DATE)
            return std::nullopt;
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val (item, &seconds, &microseconds);
        // Reverses setDate: second -1 plus 750000 microseconds gives 978307199.75 again.
        return (double) seconds + (double) microseconds * 1.0e-6 + referenceDateOffset;
    }
}
