#pragma once

#include <memory>
#include <string>

// One Nalvu for each user (each settings folder), so that two dogs never
// undo each other's saves. The first start holds a lock for as long as it
// runs, which the system drops with the process however it ends (a crash or
// SIGKILL leaves nothing stale), and waits for later starts; a later start
// finds the lock held, asks the running one to show its settings, waits for
// its answer and ends.
class SingleInstance {
public:
    enum class Claim {
        FIRST,       // this is the one Nalvu; also when no lock can be had at all
        HANDED_OVER, // another runs and has shown its settings
        NO_ANSWER,   // another holds the lock but did not answer
    };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // `folder` is the user's settings folder with its trailing separator.
    Claim claim(const std::string& folder);

    // For the first: whether a later start asked for the settings since the
    // last call (it is answered as this returns). Never waits.
    bool showRequested();

    // What the operating system needs to keep: the lock and the channel.
    struct Handles;
    std::unique_ptr<Handles> handles;
};
