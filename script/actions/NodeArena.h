#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>

// The one owner of the nodes of one decompiled action list. Nodes point at each other with plain pointers,
// in any shape (a duplicated value, a chain as long as the list, a loop that hostile byte code builds), and
// all of them go at once with the arena: nothing is freed node by node and nothing recurses down a chain.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena &) = delete;
    NodeArena &operator=(const NodeArena &) = delete;
    ~NodeArena() { release(); }

    template <class T, class... Args> T *make(Args &&...args) {
        void *memory = _memory.allocate(sizeof(Entry<T>), alignof(Entry<T>));
        auto *entry = ::new (memory) Entry<T>(std::forward<Args>(args)...);
        entry->next = _last;
        _last = entry;
        return &entry->object;
    }

    // Takes a node made outside the arena (a statement a tag adds); it goes with the others.
    template <class T> T *adopt(std::unique_ptr<T> node) { return make<Adopted<T>>(std::move(node))->get(); }

    // Destroys every node and gives the memory back.
    void release() {
        for (EntryBase *entry = _last; entry;) {
            EntryBase *next = entry->next;
            entry->destroy();
            entry = next;
        }
        _last = nullptr;
        _memory.release();
    }

private:
    struct EntryBase {
        EntryBase *next = nullptr;
        virtual void destroy() = 0;

    protected:
        ~EntryBase() = default;
    };
    template <class T> struct Entry final : EntryBase {
        template <class... Args> explicit Entry(Args &&...args) : object(std::forward<Args>(args)...) {}
        void destroy() override { this->~Entry(); }
        T object;
    };
    template <class T> struct Adopted {
        explicit Adopted(std::unique_ptr<T> node) : owned(std::move(node)) {}
        T *get() const { return owned.get(); }
        std::unique_ptr<T> owned;
    };

    // Small at first: many lists hold a few nodes, or only the lines a tag adds at load; the buffers grow
    // geometrically for long ones.
    std::pmr::monotonic_buffer_resource _memory{1024};
    EntryBase *_last = nullptr;
};
