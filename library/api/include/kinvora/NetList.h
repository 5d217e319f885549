#pragma once
// Ordered text-to-text dictionary with case-sensitive keys, in order of adding.
#include "kinvora/Export.h"
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kinvora {

class KINVORA_API NetList {
public:
    std::size_t Count() const { return entries_.size(); }
    bool Exists(const std::string& key) const { return find(key) != nullptr; }

    // Adds a new key; returns false (and changes nothing) when the key is present.
    bool Add(const std::string& key, const std::string& value) {
        if (Exists(key)) return false;
        entries_.emplace_back(key, value);
        return true;
    }

    // The value of a key, or the empty text when absent.
    std::string Item(const std::string& key) const {
        const auto* e = find(key);
        return e ? e->second : std::string();
    }

    // Replaces the value of a key, adding the key when absent.
    void SetItem(const std::string& key, const std::string& value) {
        if (auto* e = find(key)) e->second = value;
        else entries_.emplace_back(key, value);
    }

    const std::string& KeyAt(std::size_t pos) const { return entries_.at(pos).first; }
    const std::string& ValueAt(std::size_t pos) const { return entries_.at(pos).second; }

    bool Remove(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) { entries_.erase(it); return true; }
        return false;
    }
    void RemoveAll() { entries_.clear(); }

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    const std::pair<std::string, std::string>* find(const std::string& key) const {
        for (const auto& e : entries_) if (e.first == key) return &e;
        return nullptr;
    }
    std::pair<std::string, std::string>* find(const std::string& key) {
        for (auto& e : entries_) if (e.first == key) return &e;
        return nullptr;
    }
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace kinvora
