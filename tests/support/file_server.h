#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A one-file HTTP server on 127.0.0.1 for the download tests: answers every GET with
// the set status and body, and records the path asked for. It runs on the caller's
// event loop, which the download's own loop keeps turning.
class FileServer
{
public:
    FileServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray askedPath;
    // Sends the body without a length and keeps the connection open, as an answer that
    // never ends would.
    bool endless = false;
    // Above 0: sends the body without a length one byte every trickleMs, then closes, as
    // a server that is slow beyond all patience would.
    int trickleMs = 0;

private:
    void Answer(QTcpSocket* socket)
    {
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n"))
            return;
        askedPath = m_request.split(' ').value(1);
        m_request.clear();
        if (trickleMs > 0) {
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [this, socket, sent = qsizetype(0)]() mutable {
                if (sent < body.size())
                    socket->write(body.mid(sent++, 1));
                else
                    socket->disconnectFromHost();
            });
            timer->start(trickleMs);
            return;
        }
        if (endless) {
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" +
                          body);
            return;
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_request;
};
