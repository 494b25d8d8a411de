#pragma once

#include <QString>

// The maker's own addresses, which the Help menu, the tool bar and the about box open.
// Unlike the links of the lottery's state file they are not the user's to change; they
// are kept here, in one place, so a new release can point them elsewhere.
namespace MakerLinks {

inline const QString HomePage = QStringLiteral("https://trellisgram.example.org/");
// The second site is given as a bare host name; the desktop adds the scheme.
inline const QString SecondSite = QStringLiteral("www.trellisgram.example.net");
inline const QString ContactMail = QStringLiteral("contact@trellisgram.example.org");
inline const QString VideoChannel = QStringLiteral("https://video.example.org/@trellisgram");
inline const QString VideoChannelSubscribe =
    QStringLiteral("https://video.example.org/@trellisgram?sub_confirmation=1");
inline const QString ProductPage = QStringLiteral("https://trellisgram.example.org/generator/");
// The updater, opened by its bare name wherever the desktop looks for it.
inline const QString Updater = QStringLiteral("update.exe");

} // namespace MakerLinks
