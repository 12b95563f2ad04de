/*
 * Holds the thread and busy dialog that run() creates. finish() joins and frees the thread and
 * deletes the dialog, and the destructor joins so the thread never outlives the worker.
 */
#include "PageWorker.h"

#include "QWaiting.h"

#include <QWidget>

PageWorker::PageWorker(QWidget *page, const QString &threadName)
    : Page(page)
    , ThreadName(threadName)
{
}

PageWorker::~PageWorker()
{
    join();
}

void PageWorker::join()
{
    if (Thread)
        Thread->wait();
}

void PageWorker::showBusy(const QString &text)
{
    BusyDialog = new QWaiting(Page);
    if (!text.isEmpty())
        BusyDialog->SetText(text);
    BusyDialog->show();
}

void PageWorker::finish()
{
    join();
    Thread.reset();
    delete BusyDialog;
    BusyDialog = nullptr;
}
