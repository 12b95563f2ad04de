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
    <name>QObject</name>
    <message>
        <source>空</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>慢速</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>热电偶</source>
        <translation>Thermocouple</translation>
    </message>
    <message>
        <source>热敏电阻</source>
        <translation>Thermistor</translation>
    </message>
    <message>
        <source>铂电阻</source>
        <translation>Platinum RTD</translation>
    </message>
    <message>
        <source>直流电压</source>
        <translation>DC voltage</translation>
    </message>
    <message>
        <source>交流电压</source>
        <translation>AC voltage</translation>
    </message>
    <message>
        <source>电阻</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>直流电流</source>
        <translation>DC current</translation>
    </message>
    <message>
        <source>交流电流</source>
        <translation>AC current</translation>
    </message>
    <message>
        <source>内部补偿</source>
        <translation>Internal compensation</translation>
    </message>
    <message>
        <source>外部补偿</source>
        <translation>External compensation</translation>
    </message>
    <message>
        <source>固定冷端</source>
        <translation>Fixed cold junction</translation>
    </message>
    <message>
        <source>二线制</source>
        <translation>2-wire</translation>
    </message>
    <message>
        <source>三线制</source>
        <translation>3-wire</translation>
    </message>
    <message>
        <source>四线制</source>
        <translation>4-wire</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>湿度</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>电流</source>
        <translation>Current</translation>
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
