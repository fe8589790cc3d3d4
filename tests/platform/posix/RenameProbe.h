#pragma once
// Makes every rename(2) of this test program, including those of the code under test, fail with one error
// while it lives, as file systems do that will not put a file in another's place. The program defines
// rename itself, so its calls reach this definition before the C library's.
namespace tappadoo::testing {

class RenameProbe {
public:
    explicit RenameProbe(int error);
    ~RenameProbe();
    RenameProbe(const RenameProbe&) = delete;
    RenameProbe& operator=(const RenameProbe&) = delete;

    static const RenameProbe* Active();
    int Error() const { return m_error; }
    int Calls() const { return m_calls; }
    void Count() const { ++m_calls; }

private:
    int m_error;
    mutable int m_calls = 0;
};

}  // namespace tappadoo::testing
