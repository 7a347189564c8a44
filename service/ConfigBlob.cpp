#include "service/ConfigBlob.h"

#include <cstring>

#include "service/DeviceConfig.h"

namespace {
// Reads values one after the other from the configuration's bytes; a value
// the bytes end inside is left as it was and nothing more is taken.
class BlobReader {
public:
    BlobReader(const unsigned char* bytes, int size, int position) noexcept
        : bytes_(bytes), size_(size), position_(position) {}

    template <class T>
    void read(T& value) noexcept {
        constexpr int length = static_cast<int>(sizeof(T));
        if (bytes_ == nullptr || position_ > size_ - length) return;
        std::memcpy(&value, bytes_ + position_, sizeof(T));
        position_ += length;
    }
    int left() const noexcept { return size_ - position_; }

private:
    const unsigned char* bytes_;
    int size_;
    int position_;
};
}  // namespace

namespace comm {

void decodeSettings(const unsigned char* bytes, int size, CArray<int, int>& settings) {
    settings.SetSize(SETTING_COUNT);
    for (int i = 0; i < SETTING_COUNT; ++i) settings[i] = DEFAULT_SETTINGS[i];
    if (bytes == nullptr || size <= 0) return;

    unsigned short first = 0;
    BlobReader(bytes, size, 0).read(first);
    if (first < CONFIG_VERSION_MARKER) {
        BlobReader plain(bytes, size, 0);
        for (int i = 0; i < SETTING_COUNT; ++i) plain.read(settings[i]);
    } else if (first == CONFIG_VERSION_MARKER) {
        BlobReader counted(bytes, size, static_cast<int>(sizeof first));
        int count = 0;
        counted.read(count);
        if (count <= 0) return;
        // A count larger than the blob can hold would only read zeros or
        // nothing: store no more values than the bytes can fill.
        const int fillable = counted.left() / 4;
        if (count > fillable) count = fillable;
        if (count > SETTING_COUNT) settings.SetSize(count);
        for (int i = 0; i < count; ++i) counted.read(settings[i]);
    }
}

}  // namespace comm
