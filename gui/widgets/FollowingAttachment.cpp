/*
 * Keeps one process-wide list that pairs each follower with a processor, so that a call for one
 * processor reaches its own followers and passes over those of other instances.
 */
#include "gui/widgets/FollowingAttachment.h"

#include <algorithm>
#include <vector>

namespace
{
    struct Entry
    {
        // Not owned: a follower must be removed before it is destroyed, or followAll would call
        // through a dangling pointer.
        ParameterFollowers::Follower* follower;
        // Serves only as a key to compare by address.
        const juce::AudioProcessor* processor;
    };

    std::vector<Entry>& entries()
    {
        static std::vector<Entry> list;
        return list;
    }
} // namespace

void ParameterFollowers::add (Follower& follower, const juce::AudioProcessor* processor)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    entries().push_back ({ &follower, processor });
}

void ParameterFollowers::remove (Follower& follower)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& list = entries();
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const Entry& e) { return e.follower == &follower; }),
                list.end());
}

void ParameterFollowers::followAll (const juce::AudioProcessor& processor)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    // By index: a control that follows may make its panel attach or drop
    // other controls.
    auto& list = entries();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].processor == &processor)
            list[i].follower->followParameter();
}
