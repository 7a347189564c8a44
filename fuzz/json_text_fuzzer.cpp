// comm-host writes the strings of its JSON lines itself (tool/JsonText.h),
// and must write what the JSON library writes: any bytes at all, as a value
// and as a key, give the library's own dump byte for byte, say rightly
// whether they were UTF-8, and read back through the library's parser.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "tool/JsonText.h"
#include "tool/Output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Json = nlohmann::ordered_json;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string ours = "[";  // written after what is there
    const bool wellFormed = comm_host::appendJsonString(ours, text);
    ours += ']';
    const std::string library = Json::array({text}).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (ours != library) std::abort();
    if (wellFormed != comm_host::isValidUtf8(text)) std::abort();
    const Json back = Json::parse(ours, nullptr, false);
    if (back.is_discarded() || (wellFormed && back[0].get<std::string>() != text)) std::abort();

    Json object;
    object[text] = 1;
    std::string asKey = "{";
    comm_host::appendJsonString(asKey, text);
    asKey += ":1}";
    if (asKey != object.dump(-1, ' ', false, Json::error_handler_t::replace)) std::abort();
    return 0;
}
