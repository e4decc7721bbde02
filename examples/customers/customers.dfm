object CustomerList: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Customers
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Arial'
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
  ReportTitle = 'Customer list'
  Units = MM
  object Customers: TSQLiteQuery
    DatabaseName = 'customers.db'
    SQL.Strings = (
      'select id, name, city, amount, since from customers order by id')
    Left = 600
    Top = 8
  end
  object PageHeader: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 66
    BandType = rbPageHeader
    object Title: TQRLabel
      Left = 0
      Top = 4
      Width = 300
      Height = 24
      AutoSize = False
      Caption = 'Customer list'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object HeadId: TQRLabel
      Left = 0
      Top = 40
      Width = 40
      Height = 17
      AutoSize = False
      Caption = 'No.'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object HeadName: TQRLabel
      Left = 50
      Top = 40
      Width = 220
      Height = 17
      AutoSize = False
      Caption = 'Name'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object HeadCity: TQRLabel
      Left = 280
      Top = 40
      Width = 150
      Height = 17
      AutoSize = False
      Caption = 'City'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object HeadSince: TQRLabel
      Left = 440
      Top = 40
      Width = 120
      Height = 17
      AutoSize = False
      Caption = 'Customer since'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object HeadAmount: TQRLabel
      Left = 570
      Top = 40
      Width = 148
      Height = 17
      AutoSize = False
      Caption = 'Balance'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taRightJustify
    end
    object HeadLine: TQRShape
      Left = 0
      Top = 60
      Width = 718
      Height = 4
      Shape = qrsHorLine
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 104
    Width = 718
    Height = 21
    BandType = rbDetail
    object Id: TQRDBText
      Left = 0
      Top = 2
      Width = 40
      Height = 17
      AutoSize = False
      DataSet = Customers
      DataField = 'id'
    end
    object CustName: TQRDBText
      Left = 50
      Top = 2
      Width = 220
      Height = 17
      AutoSize = False
      DataSet = Customers
      DataField = 'name'
    end
    object City: TQRDBText
      Left = 280
      Top = 2
      Width = 150
      Height = 17
      AutoSize = False
      DataSet = Customers
      DataField = 'city'
    end
    object Since: TQRDBText
      Left = 440
      Top = 2
      Width = 120
      Height = 17
      AutoSize = False
      DataSet = Customers
      DataField = 'since'
      Mask = 'dd mmm yyyy'
    end
    object Amount: TQRDBText
      Left = 570
      Top = 2
      Width = 148
      Height = 17
      AutoSize = False
      DataSet = Customers
      DataField = 'amount'
      Alignment = taRightJustify
      Mask = '#,##0.00;(#,##0.00)'
    end
  end
  object Summary: TQRBand
    Left = 38
    Top = 125
    Width = 718
    Height = 30
    BandType = rbSummary
    Frame.DrawTop = True
    object CountLabel: TQRLabel
      Left = 0
      Top = 8
      Width = 150
      Height = 17
      AutoSize = False
      Caption = 'Customers listed:'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Count: TQRSysData
      Left = 160
      Top = 8
      Width = 80
      Height = 17
      Data = qrsDetailCount
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 155
    Width = 718
    Height = 28
    BandType = rbPageFooter
    Frame.DrawTop = True
    object PageNo: TQRSysData
      Left = 618
      Top = 6
      Width = 100
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Data = qrsPageNumber
      Text = 'Page '
    end
    object Printed: TQRSysData
      Left = 0
      Top = 6
      Width = 200
      Height = 17
      Data = qrsDate
      Text = 'Printed '
    end
  end
end
