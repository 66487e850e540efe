// The display world finds, takes out and files again its objects through the places they note, and
// closes the gaps that order-keeping removals leave before anything reads the lists. Long random runs
// over two worlds that share objects (some listed twice, some changing status while listed) are
// checked against a model built on std::vector that removes and inserts the plain way.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "Support/tqgDisplayWorldTestUtil.h"

namespace
{
typedef tqgDisplayObject DO;

// What a world must hold, kept the plain way: erasing keeps the order, a swap with the last entry
// does not.
struct Model
{
    std::vector<DO*> lists[3];
    std::vector<DO*> dynamic;
    int casters = 0;
    bool group = false;
    bool sort = true;
    const std::map<const DO*, const tqgMaterial*>* firstMaterial = nullptr;

    static int listOf(const DO* o) { return o->m_status == 1 ? 0 : o->m_status == 2 ? 1 : 2; }

    void add(DO* o)
    {
        std::vector<DO*>& list = lists[listOf(o)];
        size_t at = list.size();
        for (size_t i = list.size(); group && i-- > 0;)
        {
            if (firstMaterial->at(list[i]) == firstMaterial->at(o))
            {
                at = i + 1;
                break;
            }
        }
        list.insert(list.begin() + std::ptrdiff_t(at), o);
        noteAdded(o);
    }
    void insert(DO* o, int index)
    {
        int local = std::max(index, 0);
        for (int l = 0; l < 2; ++l)
        {
            if (local <= int(lists[l].size()))
            {
                lists[l].insert(lists[l].begin() + local, o);
                noteAdded(o);
                return;
            }
            local -= int(lists[l].size());
        }
        lists[2].insert(lists[2].begin() + std::min(local, int(lists[2].size())), o);
        noteAdded(o);
    }
    void noteAdded(DO* o)
    {
        casters += (o->m_flags & DO::FLAG_SHADOW_CASTER) != 0 ? 1 : 0;
        if ((o->m_flags & DO::FLAG_DYNAMIC) != 0)
        {
            dynamic.push_back(o);
        }
    }
    int count() const { return int(lists[0].size() + lists[1].size() + lists[2].size()); }
    int find(const DO* o) const
    {
        int base = 0;
        for (const std::vector<DO*>& list : lists)
        {
            const auto at = std::find(list.begin(), list.end(), o);
            if (at != list.end())
            {
                return base + int(at - list.begin());
            }
            base += int(list.size());
        }
        return -1;
    }
    DO* removeAt(int index)
    {
        if (index < 0 || index >= count())
        {
            return nullptr;
        }
        int l = 0;
        while (index >= int(lists[l].size()))
        {
            index -= int(lists[l++].size());
        }
        std::vector<DO*>& list = lists[l];
        DO* o = list[size_t(index)];
        if (group || sort)
        {
            list.erase(list.begin() + index);
        }
        else
        {
            list[size_t(index)] = list.back();
            list.pop_back();
        }
        casters -= (o->m_flags & DO::FLAG_SHADOW_CASTER) != 0 && casters > 0 ? 1 : 0;
        const auto d = std::find(dynamic.begin(), dynamic.end(), o);
        if (d != dynamic.end())
        {
            *d = dynamic.back();
            dynamic.pop_back();
        }
        return o;
    }
    DO* remove(const DO* o) { return removeAt(find(o)); }
    void setFlags(tqUint32 mask, bool set)
    {
        for (int l : {0, 2, 1})
        {
            const std::vector<DO*> copy = lists[l];
            for (size_t i = copy.size(); i-- > 0;)
            {
                DO* removed = remove(copy[i]);
                copy[i]->m_flags = set ? (copy[i]->m_flags | mask) : (copy[i]->m_flags & ~mask);
                if (removed != nullptr)
                {
                    add(removed);
                }
            }
        }
    }
};

class DisplayWorldPlacesTest : public tqgDisplayWorldTest
{
protected:
    void TearDown() override
    {
        if (m_second != nullptr)
        {
            m_second->removeReference();
        }
        tqgDisplayWorldTest::TearDown();
    }

    // A pool of objects of the three materials, some dynamic, some casting shadows.
    void makePool(int size, std::mt19937& random)
    {
        m_pool.clear();
        tqgMaterial* const materials[] = {m_stone, m_wood, m_glass};
        for (int i = 0; i < size; ++i)
        {
            tqgMaterial* first = materials[random() % 3];
            std::vector<tqgMaterial*> list = {first};
            if (random() % 4 == 0)
            {
                list.push_back(first == m_glass ? m_stone : m_glass); // mixed
            }
            const tqUint32 flags = (random() % 3 == 0 ? tqUint32(DO::FLAG_DYNAMIC) : 0u) |
                                   (random() % 3 == 0 ? tqUint32(DO::FLAG_SHADOW_CASTER) : 0u);
            m_pool.push_back(object("o" + std::to_string(i), list, 0.0f, 0.0f, 0.0f, flags));
            // Grouping goes by the first solid face set's material, then by the first alpha one's.
            m_firstMaterial[m_pool.back()] = first == m_glass && list.size() == 2 ? m_stone : first;
        }
    }

    static std::vector<const DO*> asVector(const tqArray<tqgDisplayObject*>& list)
    {
        return std::vector<const DO*>(list.begin(), list.end());
    }

    // What reading a world may show at any time; reading it closes its gaps.
    void expectAsModel(const tqgDisplayWorld& world, const Model& model, int step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<const DO*> expected[3] = {{model.lists[0].begin(), model.lists[0].end()},
                                                    {model.lists[1].begin(), model.lists[1].end()},
                                                    {model.lists[2].begin(), model.lists[2].end()}};
        ASSERT_EQ(asVector(world.getSolidObjects()), expected[0]);
        ASSERT_EQ(asVector(world.getAlphaObjects()), expected[1]);
        ASSERT_EQ(asVector(world.getMixedObjects()), expected[2]);
        // An object listed once knows its place, so that no search is needed to take it out, unless
        // it just left another world, which cannot tell where its other entry is. Checked before the
        // searches below, which note the places they find afresh.
        for (int l = 0; l < 3; ++l)
        {
            for (size_t i = 0; i < model.lists[l].size(); ++i)
            {
                const DO::WorldPlace& place = model.lists[l][i]->m_worldPlace;
                if (place.m_entries == 1 && place.m_world != nullptr)
                {
                    ASSERT_EQ(place.m_world, &world);
                    ASSERT_EQ(place.m_list, l);
                    ASSERT_EQ(place.m_index, tqInt32(i));
                }
            }
        }
        for (const DO* o : m_pool)
        {
            ASSERT_EQ(world.findDisplayObject(o), model.find(o)) << o->m_name.cString();
        }
    }
    // What a world shows without closing its gaps.
    void expectCounts(const tqgDisplayWorld& world, const Model& model)
    {
        ASSERT_EQ(world.getNumDisplayObjects(), model.count());
        ASSERT_EQ(world.m_shadowCasterCount, model.casters);
        ASSERT_EQ(asVector(world.m_dynamicObjects),
                  std::vector<const DO*>(model.dynamic.begin(), model.dynamic.end()));
    }

    void run(int steps, std::mt19937& random)
    {
        tqgDisplayWorld* worlds[2] = {m_world, m_second};
        Model models[2];
        for (Model& model : models)
        {
            model.firstMaterial = &m_firstMaterial;
        }
        for (int step = 0; step < steps; ++step)
        {
            const int w = int(random() % 2);
            tqgDisplayWorld& world = *worlds[w];
            Model& model = models[w];
            DO* o = m_pool[random() % m_pool.size()];
            const unsigned op = random() % 100;
            if (op < 30)
            {
                world.addDisplayObject(o);
                model.add(o);
            }
            else if (op < 50)
            {
                DO* taken = world.removeDisplayObject(o);
                ASSERT_EQ(taken, model.remove(o)) << "step " << step;
                if (taken != nullptr)
                {
                    taken->removeReference();
                }
            }
            else if (op < 65)
            {
                // A recolour: taken out and filed again, the status it has now choosing the list.
                DO* taken = world.removeDisplayObject(o);
                ASSERT_EQ(taken, model.remove(o)) << "step " << step;
                if (taken != nullptr)
                {
                    world.addDisplayObject(taken);
                    model.add(taken);
                    taken->removeReference();
                }
            }
            else if (op < 75)
            {
                const int index = int(random() % unsigned(model.count() + 2)) - 1;
                DO* taken = world.removeDisplayObjectAt(index);
                ASSERT_EQ(taken, model.removeAt(index)) << "step " << step;
                if (taken != nullptr)
                {
                    taken->removeReference();
                }
            }
            else if (op < 82)
            {
                // The status changes while the object is listed, as a new material makes it do.
                o->m_status = 1 + random() % 3;
            }
            else if (op < 87)
            {
                const int index = int(random() % unsigned(model.count() + 3)) - 1;
                world.insertDisplayObject(o, index);
                model.insert(o, index);
            }
            else if (op < 89)
            {
                world.m_groupByMaterial = model.group = random() % 4 == 0;
                world.m_depthSortTransparent = model.sort = random() % 2 == 0;
            }
            else if (op < 90)
            {
                // The objects are shared: the model starts from the flags the world started from.
                const bool set = random() % 2 == 0;
                std::vector<tqUint32> before, after;
                for (const DO* p : m_pool)
                {
                    before.push_back(p->m_flags);
                }
                world.setObjectFlags(DO::FLAG_SHADOW_CASTER, set);
                for (size_t i = 0; i < m_pool.size(); ++i)
                {
                    after.push_back(m_pool[i]->m_flags);
                    m_pool[i]->m_flags = before[i];
                }
                model.setFlags(DO::FLAG_SHADOW_CASTER, set);
                for (size_t i = 0; i < m_pool.size(); ++i)
                {
                    ASSERT_EQ(m_pool[i]->m_flags, after[i]);
                }
            }
            else if (op < 92 && !model.sort)
            {
                // Drawing closes the gaps; without the depth sort it keeps every order as it is.
                world.render(m_context, false, false, false);
            }
            expectCounts(world, model);
            if (random() % 10 == 0)
            {
                expectAsModel(world, model, step);
            }
            if (HasFatalFailure())
            {
                return;
            }
        }
        expectAsModel(*worlds[0], models[0], steps);
        expectAsModel(*worlds[1], models[1], steps);
        for (const DO* o : m_pool)
        {
            int entries = 0;
            for (const Model& model : models)
            {
                for (const std::vector<DO*>& list : model.lists)
                {
                    entries += int(std::count(list.begin(), list.end(), o));
                }
            }
            EXPECT_EQ(o->m_worldPlace.m_entries, entries) << o->m_name.cString();
        }
    }

    tqgDisplayWorld* m_second = nullptr;
    std::vector<DO*> m_pool;
    std::map<const DO*, const tqgMaterial*> m_firstMaterial;
};

TEST_F(DisplayWorldPlacesTest, ListsFollowAPlainModelThroughLongRandomRuns)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        m_second = tqgDisplayWorld::s_create();
        makePool(24, random);
        run(3000, random);
        m_second->removeReference();
        m_second = nullptr;
        m_world->removeReference();
        m_world = tqgDisplayWorld::s_create();
        if (HasFatalFailure())
        {
            return;
        }
    }
}

TEST_F(DisplayWorldPlacesTest, RemovalsInAnyOrderLeaveTheRestInOrderAndTheCountsRight)
{
    // Many objects, taken out in a shuffled order (each then filed again at the end, as a recolour
    // does, or dropped): the lists are those of the model whenever they are read. They are read
    // seldom enough for the gaps to outnumber the entries in between, which closes them unasked.
    std::mt19937 random(7);
    makePool(2000, random);
    Model model;
    model.firstMaterial = &m_firstMaterial;
    for (DO* o : m_pool)
    {
        m_world->addDisplayObject(o);
        model.add(o);
    }
    std::vector<DO*> order = m_pool;
    std::shuffle(order.begin(), order.end(), random);
    for (size_t i = 0; i < order.size(); ++i)
    {
        DO* taken = m_world->removeDisplayObject(order[i]);
        ASSERT_EQ(taken, model.remove(order[i]));
        if (i % 2 == 0)
        {
            m_world->addDisplayObject(taken);
            model.add(taken);
        }
        taken->removeReference();
        expectCounts(*m_world, model);
        if (i % 1000 == 0)
        {
            expectAsModel(*m_world, model, int(i));
        }
    }
    expectAsModel(*m_world, model, int(order.size()));
}

TEST_F(DisplayWorldPlacesTest, AnObjectOutlivingItsWorldIsFoundByTheNextOne)
{
    tqgDisplayObject* o = object("o", {m_stone});
    tqgDisplayWorld* first = tqgDisplayWorld::s_create();
    first->addDisplayObject(o);
    first->removeReference(); // o still noted in a world that is gone
    EXPECT_EQ(o->m_worldPlace.m_entries, 0);
    added("a", {m_stone});
    m_world->addDisplayObject(o);
    EXPECT_EQ(m_world->findDisplayObject(o), 1);
    EXPECT_EQ(m_world->removeDisplayObject(o), o);
    o->removeReference();
    EXPECT_EQ(m_world->findDisplayObject(o), -1);
}
} // namespace
