#include "display/shader/ShaderJobManager.h"

#include <algorithm>

#include "display/shader/ShaderObjects.h"
#include "platform/ios/system/MachineInfo.h"
#include "player/CorePlayer.h"

namespace {

int& threadCountForTests() {
    static int count = 0;
    return count;
}

}  // namespace

ShaderJobManager::ShaderJobManager(CorePlayer* player, int threadCount)
    : TXgc::GCRoot(player->gc()) {
    if (threadCount <= 0)
        threadCount = threadCountForTests() > 0 ? threadCountForTests() : getProcessorCount();
    m_workers = std::make_unique<ShaderJobWorkers>(std::min(threadCount, ShaderJobWorkers::kMaxWorkers));
}

ShaderJobManager* CorePlayer::shaderJobManager() {
    if (m_shaderJobManager == nullptr)
        m_shaderJobManager = new ShaderJobManager(this);
    return m_shaderJobManager;
}

// The workers stop with their owner.
ShaderJobManager::~ShaderJobManager() = default;

void ShaderJobManager::setThreadCountForTests(int threadCount) {
    threadCountForTests() = threadCount;
}

void ShaderJobManager::addJob(PlayerScript::ShaderJobObject* job) {
    if (m_tail != nullptr)
        m_tail->setNext(job);
    else
        m_head = job;
    m_tail = job;
    m_workers->add(job->work());
}

void ShaderJobManager::removeHead() {
    PlayerScript::ShaderJobObject* head = m_head;
    m_head = head->next();
    if (m_head == nullptr)
        m_tail = nullptr;
    head->setNext(nullptr);
    m_workers->removeHead();
}

void ShaderJobManager::poll() {
    while (m_head != nullptr) {
        if (m_workers->completedHead() == nullptr) {
            m_workers->wake();
            return;
        }
        PlayerScript::ShaderJobObject* job = m_head;
        removeHead();
        job->finish(true);
    }
}

void ShaderJobManager::finishAll() {
    m_workers->waitForAll();
    while (m_head != nullptr) {
        PlayerScript::ShaderJobObject* job = m_head;
        removeHead();
        job->finish(false);
    }
}

// The jobs stay rooted until the threads have stopped: a band may still be
// writing into a job's buffer until then.
void ShaderJobManager::stopWorkers() {
    m_workers->stopAll();
    while (m_head != nullptr) {
        PlayerScript::ShaderJobObject* head = m_head;
        m_head = head->next();
        head->setNext(nullptr);
    }
    m_tail = nullptr;
}
