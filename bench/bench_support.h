#pragma once

// What several benchmarks share: a throw-away folder, generated tickets files and the
// process's peak memory.
#include "tickets/tickets_file_writer.h"

#include <fstream>
#include <map>
#include <QString>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <sys/resource.h>

// The run's throw-away folder.
inline QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The generated tickets file of n random 4-digit tickets, every seventh tagged; made once
// per run and size.
inline QString Source(long long n)
{
    static std::map<long long, QString> made;
    if (auto it = made.find(n); it != made.end())
        return it->second;
    const QString path = Folder().filePath(QStringLiteral("source_%1.Txt").arg(n));
    std::mt19937 random(static_cast<unsigned>(n));
    TicketsFileWriter writer(path);
    int ticket[4];
    for (long long i = 0; i < n; ++i) {
        for (int& d : ticket)
            d = static_cast<int>(random() % 10);
        writer.WriteTicket(ticket, i % 7 == 0);
    }
    writer.Commit();
    return made.emplace(n, path).first->second;
}

// Resets the peak resident size of the process, so the next reading covers one case.
inline void ResetPeak()
{
    std::ofstream(std::string("/proc/self/clear_refs")) << "5";
}

// The peak resident size since the last reset (since the start where it cannot be reset).
inline double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
