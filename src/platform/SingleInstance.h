#pragma once

#include <memory>
#include <string>

// One Nalvu for each user (each settings folder), so that two dogs never
// undo each other's saves. The first start holds a lock for as long as it
// runs, which the system drops with the process however it ends (a crash or
// SIGKILL leaves nothing stale), and waits for later starts; a later start
// finds the lock held, asks the running one to show its settings, waits for
// its answer and ends. `nalvu --quit` asks the running one to end instead and
// waits until it has (its lock is free), so its files may go right after.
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

    enum class Request {
        NONE,
        SHOW_SETTINGS, // a later start
        QUIT,          // nalvu --quit
    };
    // For the first: what later starts asked for since the last call, a
    // quit before showing the settings (each asker is answered as this
    // returns). Never waits.
    Request takeRequest();

    enum class Quit {
        NOT_RUNNING, // no Nalvu holds the lock of `folder`
        ENDED,       // the one that ran has ended
        NO_ANSWER,   // it runs but did not end in time
    };
    // Asks the Nalvu of settings folder `folder` to end as "Sulje Nalvu" ends
    // it, and waits a few seconds for its lock to come free.
    static Quit quit(const std::string& folder);

    // What the operating system needs to keep: the lock and the channel.
    struct Handles;
    std::unique_ptr<Handles> handles;
};
