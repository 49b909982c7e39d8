// Lists of shared objects with the game's iteration rule:
// - a loop body may remove the current element or any other;
// - a removed element that the loop has not reached yet is not visited;
// - an element appended during the loop is visited unless the loop had already
//   reached the last element when it was appended.
// The loop fetches the successor before handing out an element, and a removed
// link keeps its successor, which gives exactly that rule. Elements are shared
// pointers, so an object taken out of a list lives on while running code holds it.
#pragma once
#include <cstddef>
#include <memory>

template <class T> class TList;

template <class T> class TLink {
public:
    // The element this link holds (null once the link was removed).
    const std::shared_ptr<T>& Value() const { return value_; }
    // The neighbouring links, null past the ends or once removed.
    std::shared_ptr<TLink> NextLink() const { return removed_ ? nullptr : next_; }
    std::shared_ptr<TLink> PrevLink() const { return removed_ ? nullptr : prev_.lock(); }

private:
    friend class TList<T>;
    std::shared_ptr<T> value_;
    std::shared_ptr<TLink> next_;
    std::weak_ptr<TLink> prev_;
    bool removed_ = false;
};

template <class T> class TList {
public:
    using link = TLink<T>;

    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() { Clear(); }

    static std::shared_ptr<TList> New() { return std::make_shared<TList>(); }

    // Appends the element and gives its new link.
    std::shared_ptr<link> AddLast(std::shared_ptr<T> value) {
        auto l = std::make_shared<link>();
        l->value_ = std::move(value);
        l->prev_ = tail_;
        if (tail_) tail_->next_ = l; else head_ = l;
        tail_ = l;
        ++count_;
        return l;
    }

    // Removes the first link holding this very object: 1 when found, else 0.
    int Remove(const std::shared_ptr<T>& value) { return Remove(value.get()); }
    int Remove(const T* value) {
        auto l = FindLink(value);
        if (!l) return 0;
        unlink(l);
        return 1;
    }

    int Count() const { return static_cast<int>(count_); }

    void Clear() {
        while (head_) {
            auto l = head_;
            unlink(l);
        }
    }

    // The first link holding this very object, or null.
    std::shared_ptr<link> FindLink(const std::shared_ptr<T>& value) const { return FindLink(value.get()); }
    std::shared_ptr<link> FindLink(const T* value) const {
        for (auto l = head_; l; l = l->next_)
            if (l->value_.get() == value) return l;
        return nullptr;
    }

    std::shared_ptr<link> FirstLink() const { return head_; }
    std::shared_ptr<link> LastLink() const { return tail_; }
    // The first element, or null when empty.
    std::shared_ptr<T> First() const { return head_ ? head_->value_ : nullptr; }

    class iterator {
    public:
        explicit iterator(std::shared_ptr<link> next) : next_(skip(std::move(next))) { advance(); }
        const std::shared_ptr<T>& operator*() const { return current_; }
        iterator& operator++() { advance(); return *this; }
        bool operator!=(const iterator& other) const { return done_ != other.done_; }

    private:
        friend class TList;
        iterator() : done_(true) {}
        static std::shared_ptr<link> skip(std::shared_ptr<link> l) {
            while (l && l->removed_) l = l->next_;
            return l;
        }
        void advance() {
            next_ = skip(std::move(next_));
            if (!next_) { current_ = nullptr; done_ = true; return; }
            current_ = next_->value_;
            next_ = next_->next_;
        }
        std::shared_ptr<link> next_;
        std::shared_ptr<T> current_;
        bool done_ = false;
    };

    iterator begin() const { return iterator(head_); }
    iterator end() const { return iterator(); }

private:
    void unlink(const std::shared_ptr<link>& l) {
        auto prev = l->prev_.lock();
        if (prev) prev->next_ = l->next_; else head_ = l->next_;
        if (l->next_) l->next_->prev_ = prev; else tail_ = prev;
        // The removed link keeps its successor, so a loop standing on it goes on.
        l->removed_ = true;
        --count_;
        // Released last: the element's destructor may use the list, which is whole again by then.
        auto released = std::move(l->value_);
    }

    std::shared_ptr<link> head_;
    std::shared_ptr<link> tail_;
    std::size_t count_ = 0;
};
