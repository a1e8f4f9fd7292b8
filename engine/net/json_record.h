#pragma once
// Fills a plain record from a JSON object by member name:
//
//   const auto reader = net::JsonRecord<StoreData>()
//                           .field("android", &StoreData::android)
//                           .field("ios", &StoreData::ios);
//   std::optional<StoreData> d = reader.read(body);
//
// read() gives nullopt when the text is not valid JSON or not an object. Otherwise the record
// starts value-initialised and takes each listed member whose JSON type fits the field; a
// member that is missing or of the wrong type (a number for a text, 2.5 or 2^40 for a 32-bit
// integer...) leaves the field as it was. Members not listed are ignored.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::net {

namespace detail {

// Takes `v` into `out` when its JSON type fits; false (out untouched) otherwise.
template <class M>
bool take(const nlohmann::json& v, M& out) {
    if constexpr (std::is_same_v<M, std::string>) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
    } else if constexpr (std::is_same_v<M, bool>) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<M>::max())) return false;
            out = static_cast<M>(u);
        } else if (v.is_number_integer()) {
            const auto i = v.get<int64_t>();
            if constexpr (std::is_signed_v<M>) {
                if (i < std::numeric_limits<M>::min() || i > std::numeric_limits<M>::max())
                    return false;
            } else {
                if (i < 0 || static_cast<uint64_t>(i) > std::numeric_limits<M>::max())
                    return false;
            }
            out = static_cast<M>(i);
        } else {
            return false;
        }
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!v.is_number()) return false;
        out = v.get<M>();
    } else {
        static_assert(sizeof(M) == 0, "JsonRecord fields are texts, bools or numbers");
    }
    return true;
}

}  // namespace detail

template <class T>
class JsonRecord {
public:
    template <class M>
    JsonRecord& field(std::string name, M T::*member) {
        fields_.push_back({std::move(name), [member](const nlohmann::json& v, T& rec) {
                               detail::take(v, rec.*member);
                           }});
        return *this;
    }

    std::optional<T> read(std::string_view text) const {
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        T rec{};
        for (const Field& f : fields_) {
            auto it = doc.find(f.name);
            if (it != doc.end()) f.fill(*it, rec);
        }
        return rec;
    }

private:
    struct Field {
        std::string name;
        std::function<void(const nlohmann::json&, T&)> fill;
    };
    std::vector<Field> fields_;
};

}  // namespace eng::net
