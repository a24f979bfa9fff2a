/*
 * Pairs each element with a flag by keeping two vectors in step, so an index means the same entry
 * in both. Callers clear a flag to pass over an element without removing it, which leaves the
 * other indexes as they are.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// An ordered list with a selectable flag per element. Every way in sets the flag; moves and removals carry it
// along with its element.
template <typename T> class SelectableMutableArray {
public:
    [[nodiscard]] size_t count() const { return _array.size(); }
    [[nodiscard]] const T &objectAtIndex(size_t index) const { return _array.at(index); }

    void addObject(T object) {
        _array.push_back(std::move(object));
        _flagArray.push_back(true);
    }
    // An index equal to count() appends; a larger one is outside the vector's valid range.
    void insertObject(T object, size_t index) {
        _array.insert(_array.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
        _flagArray.insert(_flagArray.begin() + static_cast<std::ptrdiff_t>(index), true);
    }
    // The checked at() throws on a bad index before the unchecked flag write is reached.
    void replaceObjectAtIndex(size_t index, T object) {
        _array.at(index) = std::move(object);
        _flagArray[index] = true;
    }
    // The list must not be empty.
    void removeLastObject() {
        _array.pop_back();
        _flagArray.pop_back();
    }
    void removeObjectAtIndex(size_t index) {
        _array.erase(_array.begin() + static_cast<std::ptrdiff_t>(index));
        _flagArray.erase(_flagArray.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void exchangeObjectAtIndex(size_t a, size_t b) {
        std::swap(_array.at(a), _array.at(b));
        // vector<bool> hands out proxies rather than bool references, so the flags are exchanged
        // through a copy.
        const bool flag = _flagArray[a];
        _flagArray[a] = _flagArray[b];
        _flagArray[b] = flag;
    }

    [[nodiscard]] bool selectableAtIndex(size_t index) const { return _flagArray.at(index); }
    void setSelectableAtIndex(size_t index, bool flag) { _flagArray.at(index) = flag; }

private:
    std::vector<T> _array;
    std::vector<bool> _flagArray;
};
