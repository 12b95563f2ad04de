<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Halvex</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>打开数据库失败！</source>
        <translation>Failed to open the database!</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>检测到老版本软件数据，是否导入?</source>
        <translation>Data of an older version was found. Import it?</translation>
    </message>
    <message>
        <source>版权所有 © Tovrel 开发组</source>
        <translation>© Tovrel developers, all rights reserved.</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>请先选择需要下载的通知!</source>
        <translation>Please select the notices to download first!</translation>
    </message>
    <message>
        <source>请先选择需要删除的通知!</source>
        <translation>Please select the notices to delete first!</translation>
    </message>
    <message>
        <source>帮助文档 help.chm 不存在或无法打开。</source>
        <translation>The help file help.chm is missing or cannot be opened.</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>确认退出程序?</source>
        <translation>Quit the program?</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设备支持</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition reports</translation>
    </message>
    <message>
        <source>通知管理</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>数据采集</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>关于软件</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>HalvexClass</name>
    <message>
        <source>系统设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设备支持</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>数据采集</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>报告管理</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition reports</translation>
    </message>
    <message>
        <source>通知管理</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>查看通知</source>
        <translation>View notices</translation>
    </message>
    <message>
        <source>下载通知</source>
        <translation>Download notices</translation>
    </message>
    <message>
        <source>删除通知</source>
        <translation>Delete notices</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>关于软件</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>此功能在本版本中尚未提供。</source>
        <translation>This function is not available in this version yet.</translation>
    </message>
    <message>
        <source>%1

此功能在本版本中尚未提供。</source>
        <translation>%1

This function is not available in this version yet.</translation>
    </message>
</context>
<context>
    <name>QTableWidgetL</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
</context>
<context>
    <name>QWaiting</name>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Applying settings, please wait...</translation>
    </message>
</context>
</TS>
