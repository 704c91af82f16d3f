#pragma once

#include "com/hall/util/Amf3.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace com::hall::setPanel::control {

// One stored account record: its id, the only thing shown or written back.
class AccountItemGoods {
public:
    // The ids of a list together, as many bytes as one stored value may have.
    static constexpr std::size_t kMaxIdBytes = std::size_t(1) << 20;

    explicit AccountItemGoods(std::string id, bool more = false) : id_(std::move(id)), more_(more) {}

    // The records of the accounts file's value: nothing unless it is an array without named
    // members whose every element is an object with an `ID` that is a text (a whole or finite
    // number reads as its decimal text), the ids together within kMaxIdBytes.
    static std::optional<std::vector<AccountItemGoods>> listFrom(const com::hall::util::Amf3Value& value);
    // What is written back: the records in order, each with its `ID` alone.
    static com::hall::util::Amf3Value valueOf(const std::vector<AccountItemGoods>& list);

    const std::string& id() const { return id_; }
    // The record held more than its id (a password, say); the file is then written again.
    bool hasMore() const { return more_; }

private:
    std::string id_;
    bool more_;
};

} // namespace com::hall::setPanel::control
