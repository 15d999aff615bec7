#pragma once

#include <QString>

namespace vexa::pc {

// The store's files that running jobs still need, by path: an upgrade holds its package and
// the package's "Ugsys_" twin from its check to its end. A file that is asked to leave the
// store while a job holds it leaves when the last holder lets go, unless another file has
// taken its name meanwhile. Process-wide; any thread.
class PackageClaims
{
public:
    PackageClaims() = delete;

    // Holds one file for as long as it lives; it may be moved, not copied.
    class Claim
    {
    public:
        Claim() = default;
        explicit Claim(const QString& path);
        ~Claim();
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

        const QString& path() const { return m_path; }
        // Lets go now, as the destructor would.
        void release();

    private:
        QString m_path;  // empty when nothing is held
    };

    // Removes the file at `path` now when no job holds it, else once the last holder lets go.
    static void remove(const QString& path);
    // Whether a job holds the file at `path`.
    static bool held(const QString& path);
};

}  // namespace vexa::pc
