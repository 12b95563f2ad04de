#pragma once
// ReplacedDriver: while it lives, CreateCollection gives what `maker` makes for one model string
// (after its alias; a maker returning null: no driver at all) and what the registry in place before
// it gives for every other string. Replacements nest; each ends in the reverse order of its start.

#include "CollectionRegistry.h"

#include <functional>

namespace tovrel::test {

class ReplacedDriver : public CollectionRegistry
{
public:
    ReplacedDriver(const QString &model, std::function<Collection *()> maker)
        : m_model(model)
        , m_maker(std::move(maker))
        , m_before(&CollectionRegistry::instance())
    {
        CollectionRegistry::setInstance(this);
    }
    ~ReplacedDriver() override { CollectionRegistry::setInstance(m_before); }
    ReplacedDriver(const ReplacedDriver &) = delete;
    ReplacedDriver &operator=(const ReplacedDriver &) = delete;

    Collection *create(const QString &name) const override
    {
        return name == m_model ? m_maker() : m_before->create(name);
    }

private:
    QString m_model;
    std::function<Collection *()> m_maker;
    CollectionRegistry *m_before;
};

} // namespace tovrel::test
