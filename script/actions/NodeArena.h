#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The one owner of the nodes of one decompiled action list. Nodes point at each other with plain pointers,
// in any shape (a duplicated value, a chain as long as the list, a loop that hostile byte code builds), and
// all of them go at once with the arena: nothing is freed node by node and nothing recurses down a chain.
//
// Most nodes keep everything they hold in the arena's memory too (their containers take it from
// ScriptObject::memory()); such a class says so with `using ReleasedWithArena = ItsOwnName;`, and the arena
// never runs its destructor: giving back the memory is all its release takes. A class that holds anything
// else (a std::string, a std::vector) says nothing, and is destroyed one by one as before. The alias names
// the class itself so that a subclass never inherits the promise.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena &) = delete;
    NodeArena &operator=(const NodeArena &) = delete;
    ~NodeArena() { release(); }

    template <class T, class... Args> T *make(Args &&...args) {
        const Making making(this);
        if constexpr (releasedWithArena<T>) {
            void *memory = _memory.allocate(sizeof(T), alignof(T));
            return ::new (memory) T(std::forward<Args>(args)...);
        } else {
            void *memory = _memory.allocate(sizeof(Entry<T>), alignof(Entry<T>));
            auto *entry = ::new (memory) Entry<T>(std::forward<Args>(args)...);
            entry->next = _last;
            _last = entry;
            return &entry->object;
        }
    }

    // Takes a node made outside the arena (a statement a tag adds); it goes with the others.
    template <class T> T *adopt(std::unique_ptr<T> node) { return make<Adopted<T>>(std::move(node))->get(); }

    // The memory the nodes' parts are taken from.
    [[nodiscard]] std::pmr::memory_resource *resource() { return &_memory; }
    // The same, without the indirect call of a resource: nodes take their parts on every change.
    void *allocate(size_t bytes, size_t alignment) { return _memory.allocate(bytes, alignment); }
    // A text a node keeps between renders; it lives as long as the nodes. Its characters are on the heap, not
    // in the arena's memory: a kept text is rewritten whenever it goes stale, and the arena never reuses
    // memory.
    std::string *keepText() {
        auto *text = ::new (_memory.allocate(sizeof(std::string), alignof(std::string))) std::string();
        _texts.push_back(text);
        return text;
    }

    // The arena making a node on this thread right now, if any.
    static NodeArena *making() { return _making; }

    // Destroys every node and gives the memory back.
    void release() {
        for (EntryBase *entry = _last; entry;) {
            EntryBase *next = entry->next;
            entry->destroy();
            entry = next;
        }
        _last = nullptr;
        for (std::string *text : _texts)
            std::destroy_at(text);
        _texts.clear();
        _memory.release();
    }

private:
    template <class T>
    static constexpr bool releasedWithArena = [] {
        if constexpr (requires { typename T::ReleasedWithArena; })
            return std::is_same_v<typename T::ReleasedWithArena, T>;
        else
            return false;
    }();

    struct Making {
        explicit Making(NodeArena *arena) : previous(_making) { _making = arena; }
        ~Making() { _making = previous; }
        Making(const Making &) = delete;
        Making &operator=(const Making &) = delete;
        NodeArena *previous;
    };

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

    static inline thread_local NodeArena *_making = nullptr;

    // Small at first: many lists hold a few nodes, or only the lines a tag adds at load; the buffers grow
    // geometrically for long ones.
    std::pmr::monotonic_buffer_resource _memory{1024};
    EntryBase *_last = nullptr;
    std::vector<std::string *> _texts;
};
