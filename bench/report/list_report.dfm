object ListReport: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Records
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -13
  Font.Name = 'Liberation Sans'
  Font.Style = []
  Page.Values = (
    100.000000000000000000
    2970.000000000000000000
    100.000000000000000000
    2100.000000000000000000
    100.000000000000000000
    100.000000000000000000
    0.000000000000000000)
  Page.PaperSize = A4
  ReportTitle = 'List report'
  object Records: TSQLiteQuery
    DatabaseName = 'list.db'
    SQL.Strings = (
      'select id, name, city, amount, notes from records order by id')
  end
  object PageHeader: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 45
    BandType = rbPageHeader
    object Title: TQRLabel
      Left = 0
      Top = 8
      Width = 302
      Height = 19
      AutoSize = False
      WordWrap = False
      Caption = 'List report'
    end
    object Rule: TQRShape
      Left = 0
      Top = 32
      Width = 718
      Height = 2
      Shape = qrsHorLine
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 84
    Width = 718
    Height = 19
    BandType = rbDetail
    object Id: TQRDBText
      Left = 0
      Top = 0
      Width = 53
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'id'
    end
    object RecName: TQRDBText
      Left = 57
      Top = 0
      Width = 242
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'name'
    end
    object City: TQRDBText
      Left = 302
      Top = 0
      Width = 227
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'city'
    end
    object Amount: TQRDBText
      Left = 529
      Top = 0
      Width = 189
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'amount'
      Alignment = taRightJustify
      Mask = '#,##0.00'
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 200
    Width = 718
    Height = 30
    BandType = rbPageFooter
    object PageNo: TQRSysData
      Left = 567
      Top = 0
      Width = 151
      Height = 19
      AutoSize = False
      Alignment = taRightJustify
      Data = qrsPageNumber
      Text = 'Page '
    end
  end
end
