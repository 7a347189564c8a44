// The tool's host object: the project's variables and the device's two
// channels, as the HMI keeps them. It remembers which variables a command
// stored and what a poll delivered, so that both can be shown.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "IDevHost.h"
#include "VariableTable.h"
#include "tool/VariableDeclaration.h"

namespace comm_host {

struct ChannelDelivery {
    int channelIndex;  // as the driver counts: 0 is channel 1
    Value value;
};

// Called by the driver: no operation lets an exception out.
class VariableHost final : public IDevHost {
public:
    VariableHost() = default;
    virtual ~VariableHost() = default;
    VariableHost(const VariableHost&) = delete;
    VariableHost& operator=(const VariableHost&) = delete;

    void declare(const NamedValue& variable);
    // Removes a variable; nothing happens when there is none of that name.
    void forget(const std::string& name);
    // Changes whenever a variable is declared or forgotten (not when a value
    // is stored), so that what is built from the declarations can be kept.
    size_t generation() const { return generation_; }
    bool has(const std::string& name) const { return variables_.count(name) != 0; }
    const Value* find(const std::string& name) const;
    // Every variable, by name.
    std::vector<NamedValue> all() const;

    // Forgets what was stored and delivered so far.
    void beginRecording() {
        stored_.clear();
        deliveries_.clear();
    }
    // Variables stored since beginRecording, in the order first stored, with
    // their values now.
    std::vector<NamedValue> stored() const;
    // The same, each string value moved out of its variable rather than
    // copied (a reply may be a megabyte), until giveBack returns them. In
    // between the variables that were stored hold no text: nothing may read
    // them but the one who borrowed.
    std::vector<NamedValue> lendStored();
    // The same into `lent` (its storage kept from one command to the next),
    // which must hold nothing lent before.
    void lendStored(std::vector<NamedValue>& lent);
    // Returns what lendStored lent, from `values` in any order.
    void giveBack(std::vector<NamedValue>& values) noexcept;
    // The variables stored since beginRecording, first store first, as they
    // stand in the table, with their values now: nothing copied or moved.
    // Valid until the next beginRecording, or until a variable is forgotten.
    struct StoredVariable {
        const std::string* name;
        Value* variable;
    };
    const std::vector<StoredVariable>& storedVariables() const { return stored_; }
    const std::vector<ChannelDelivery>& deliveries() const { return deliveries_; }

    int GetVarType(const char* name, DATATYPE* type) override;
    int GetVarInt(const char* name, int* value) override;
    int GetVarDouble(const char* name, double* value) override;
    int GetVarString(const char* name, std::string* value) override;
    int SetVarInt(const char* name, int value) override;
    int SetVarDouble(const char* name, double value) override;
    int SetVarString(const char* name, std::string* value) override;
    int GetChannelType(int channelIndex, int* type) override;
    int SetChannelInt(int channelIndex, int value) override;
    int SetChannelDouble(int channelIndex, double value) override;
    int SetChannelString(int channelIndex, std::string* value) override;

private:
    using Entry = host_variables::VariableTable<Value>::value_type;
    Value* lookup(const char* name) {
        Entry* entry = entryOf(name);
        return entry != nullptr ? &entry->second : nullptr;
    }
    Entry* entryOf(const char* name) {
        if (name == nullptr) return nullptr;
        // Most arguments (data, numbers) begin with no name's first byte:
        // told so here, before anything else of the call is set up.
        const unsigned begins = firstBytes_[static_cast<unsigned char>(name[0])];
        if (begins == 0) return nullptr;
        return entryNamed(name, begins - 1);
    }
    // The entry of a name that begins as one does, or none; `from` is
    // where the names that begin so stand in few_ (when it holds them all).
    Entry* entryNamed(const char* name, size_t from);
    Entry* entryInTree(const char* name);
    // strcmp(name.c_str(), text) == 0, without the call.
    static bool sameName(const std::string& name, const char* text) {
        const char* own = name.c_str();
        for (size_t i = 0;; ++i) {
            if (own[i] != text[i]) return false;
            if (own[i] == '\0') return true;
        }
    }
    void reindex();
    void noteStore(Entry& entry);
    int deliver(int channelIndex, const Value& value);

    host_variables::VariableTable<Value> variables_;
    // Every entry while the table holds a handful, which the driver's
    // look-ups (one for every argument of every command) go through
    // without the tree's string compares; empty for a larger table.
    std::vector<Entry*> few_;
    // For every byte: 0 when no name begins with it; else 1 + the place in
    // few_ of the first name that does (names that begin alike stand
    // together there, in the table's order), or 1 when few_ is empty.
    unsigned char firstBytes_[256] = {};
    size_t generation_ = 0;
    // Variables stored since beginRecording, first store first. A table
    // entry stays where it is until it is forgotten, so a record points at
    // its name and value there: a store copies no name.
    using Record = StoredVariable;
    std::vector<Record> stored_;
    std::vector<ChannelDelivery> deliveries_;
};

}  // namespace comm_host
